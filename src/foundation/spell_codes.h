#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace qv {

// Search letters of a Chinese name, one letter per character, from the
// spelling dictionary "Ime.DCT": PY the pinyin initials, WBH the first strokes
// of the five-stroke order, WB the first wubi keys.
//
// The dictionary is a GBK text file; a line starts with a character's two
// bytes and holds its WB letter in byte column 7, its WBH letter in column 13
// and its PY letter in column 37 (1-based). Only the first line of a
// character counts. The text is taken two GBK bytes at a time whatever it
// holds, so single-byte characters pair with their neighbours and find no
// line. The file is read anew on every call; a missing file gives three
// empty codes.

// Reads spellDictionaryFile() (used by the master-data dialogs and the
// parameters window).
void GetSpellCodes(const QString& text, QString& PY, QString& WBH, QString& WB);

// The dictionary GetSpellCodes reads: session().AppPath + "Ime.DCT".
QString spellDictionaryFile();

// The controls library's twin: reads "Ime.DCT" from the folder of the
// executable.
void GetImeCodes(const QString& text, QString& PY, QString& WBH, QString& WB);

// The same lookup in a dictionary file of the caller's choosing.
void spellCodesFromFile(const QString& dictFile, const QString& text, QString& PY, QString& WBH,
                        QString& WB);

// A dictionary read once, for runs over many names (the same codes as
// spellCodesFromFile on the same file).
class SpellDictionary {
public:
    explicit SpellDictionary(const QString& dictFile);
    void codes(const QString& text, QString& PY, QString& WBH, QString& WB) const;

private:
    QList<QByteArray> lines_;
    // The first line of each leading pair of bytes (as one key);
    // later lines of the same character are never consulted.
    QHash<quint32, qsizetype> firstLine_;
};

// The folder of the executable with a trailing separator, followed by `fileName`.
QString AppFilePath(const QString& fileName);

}  // namespace qv
