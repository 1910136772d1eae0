/*
 * Sends a wave and its flag word to one replaceable sink shared by all players. BeforePlay and
 * AfterPlay are emitted even when the player is disabled.
 */
#include "components/controls/wave_player_ui.h"

#include <QApplication>

namespace qv {

namespace {

TepWavePlayer::Sink& sink() {
    static TepWavePlayer::Sink s = [](const QByteArray&, quint16) { QApplication::beep(); };
    return s;
}

}  // namespace

TepWavePlayer::TepWavePlayer(QObject* parent) : QObject(parent) {}

void TepWavePlayer::setOptions(TepWavePlayOpts options) {
    options_ = options;
    // wpoSync adds no bit, as SND_SYNC is 0; wpoAsync with wpoLoop gives 4 + 1 + 8 = 13.
    quint16 f = SND_MEMORY;
    if (options & wpoAsync) f |= SND_ASYNC;
    if (options & wpoNoDefault) f |= SND_NODEFAULT;
    if (options & wpoLoop) f |= SND_LOOP;
    if (options & wpoNoStop) f |= SND_NOSTOP;
    flags_ = f;
}

void TepWavePlayer::Play() {
    emit BeforePlay();
    if (enabled_ && sink()) sink()(wave_.Data(), flags_);
    emit AfterPlay();
}

void TepWavePlayer::setSink(Sink s) { sink() = std::move(s); }

}  // namespace qv
