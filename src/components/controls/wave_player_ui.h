#pragma once

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <functional>

#include "components/controls/wave_sound.h"

namespace qv {

enum TepWavePlayOpt { wpoSync = 0x1, wpoAsync = 0x2, wpoNoDefault = 0x4, wpoLoop = 0x8, wpoNoStop = 0x10 };
Q_DECLARE_FLAGS(TepWavePlayOpts, TepWavePlayOpt)
Q_DECLARE_OPERATORS_FOR_FLAGS(TepWavePlayOpts)

// The system sound call's flags.
constexpr quint16 SND_SYNC = 0x0000;
constexpr quint16 SND_ASYNC = 0x0001;
constexpr quint16 SND_NODEFAULT = 0x0002;
constexpr quint16 SND_MEMORY = 0x0004;
constexpr quint16 SND_LOOP = 0x0008;
constexpr quint16 SND_NOSTOP = 0x0010;

// Plays a wave. The program has no audio output of its own: the sound goes
// to a sink, the system beep unless another is set (tests record it).
class TepWavePlayer : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray& wave, quint16 flags)>;

    explicit TepWavePlayer(QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    TepWavePlayOpts Options() const { return options_; }
    void setOptions(TepWavePlayOpts options);
    // The flag word for the sound call: SND_MEMORY and one flag per option.
    quint16 flags() const { return flags_; }
    TepWave* Wave() { return &wave_; }
    void setWave(const TepWave* wave) { wave_.Assign(wave); }

    // BeforePlay, the sound when enabled, AfterPlay.
    void Play();

    static void setSink(Sink sink);

signals:
    void BeforePlay();
    void AfterPlay();

private:
    bool enabled_ = true;
    TepWavePlayOpts options_ = wpoSync;
    quint16 flags_ = SND_MEMORY;
    TepWave wave_;
};

}  // namespace qv
