#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

// Passes an XML document on with every long run of hex digits that stands
// between two like quotes set aside and a short token put in its place; the
// reader asks for the run back by its token. A picture in a rowset is a single
// attribute of hundreds of thousands of hex digits, which the XML reader
// would otherwise decode and copy character by character. Runs hold no
// markup, spaces or line breaks, so what the XML reader sees, and the lines
// it counts, stay as they were. The tokens carry a random key chosen per
// document, so no text in a document can pass for one.
class HexRunDevice : public QIODevice {
public:
    // Runs shorter than this stay in the document.
    static constexpr qsizetype MinRun = 1024;

    explicit HexRunDevice(QIODevice* source);

    bool isSequential() const override { return true; }

    // When the value is exactly one token, its run of hex digits (and the run
    // is forgotten).
    bool takeRun(QStringView value, QByteArray* run);
    // The value as the document wrote it: each token in it replaced by its run.
    QString expand(QStringView value);
    bool holdsToken(QStringView value) const;
    // Forgets the runs before the last one taken, which nobody asked for (in
    // a comment, say): called once a row of runs taken in order is done.
    void forgetPassedRuns();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void step();
    void refill();

    QIODevice* m_source;
    QByteArray m_key;       // the tokens' common start
    QString m_keyText;
    QByteArray m_in;        // read from the source, from m_at on not yet passed on
    qsizetype m_at = 0;
    qsizetype m_scanned = 0; // hex digits after the quote at m_at already scanned
    QByteArray m_out;       // passed on, from m_outAt on not yet read
    qsizetype m_outAt = 0;
    bool m_sourceEnded = false;
    qint64 m_nextRun = 0;
    qint64 m_lastTaken = -1;
    QHash<qint64, QByteArray> m_runs;
};
