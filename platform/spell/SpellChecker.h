#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

// A Hunspell checker whose dictionaries load on a worker thread, so that the
// windows that use it open at once. Until the load has finished no word counts
// as misspelled and there are no suggestions. Checks and suggestions belong to
// the thread that owns the object.
class SpellChecker : public QObject {
    Q_OBJECT
public:
    enum class Status { NotLoaded, Loading, Ready, Failed };

    explicit SpellChecker(QObject* parent = nullptr);
    // Waits for a load still running.
    ~SpellChecker() override;

    // Starts loading the affix file and dictionary and then the words of the
    // user dictionary (one word a line, UTF-8; a missing file is an empty
    // list). A checker loads once.
    void load(const QString& affFile, const QString& dicFile, const QString& userDicFile);
    // Blocks until a started load has finished; true when the checker is ready.
    bool waitForLoaded();

    Status status() const { return m_status; }
    bool isReady() const { return m_status == Status::Ready; }
    // Why the load failed, for the user.
    QString errorString() const { return m_error; }

    bool isMisspelled(const QString& word) const;
    // Hunspell's suggestions, in its order.
    QStringList suggestions(const QString& word) const;
    // "Ignore all": the word (as written) counts as spelled right from now
    // on, for as long as the checker lives; nothing is written to a file.
    void ignoreAll(const QString& word);

signals:
    void loaded(bool ok);
    // Words were ignored: marks made before are out of date.
    void ignoredChanged();

private:
    struct Loaded {
        std::shared_ptr<Hunspell> hunspell;
        bool utf8 = true;
        QString error;
    };
    static Loaded loadFiles(const QString& affFile, const QString& dicFile, const QString& userDicFile);
    void finishLoad();
    std::string encode(const QString& word) const;
    QString decode(const std::string& word) const;

    Status m_status = Status::NotLoaded;
    QString m_error;
    QFuture<Loaded> m_future;
    std::shared_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QSet<QString> m_ignored;
};
