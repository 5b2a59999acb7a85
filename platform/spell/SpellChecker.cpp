/*
 * Loads Hunspell dictionaries away from the owning thread. load() runs loadFiles() with
 * QtConcurrent, and a watcher then calls finishLoad() on the owning thread. finishLoad() moves the
 * result into the members and emits loaded(). waitForLoaded() can take that same step at once, and
 * the status check makes whichever call comes second do nothing. The dictionary's encoding, UTF-8
 * or Latin-1, decides how encode() and decode() convert words.
 */
#include "platform/spell/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <hunspell/hunspell.hxx>

SpellChecker::SpellChecker(QObject* parent)
    : QObject(parent)
{
}

SpellChecker::~SpellChecker()
{
    if (m_future.isValid())
        m_future.waitForFinished();
}

void SpellChecker::load(const QString& affFile, const QString& dicFile, const QString& userDicFile)
{
    // A second call is ignored, even after a failed load.
    if (m_status != Status::NotLoaded)
        return;
    m_status = Status::Loading;
    m_future = QtConcurrent::run(&SpellChecker::loadFiles, affFile, dicFile, userDicFile);
    auto* watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcher<Loaded>::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishLoad();
    });
    watcher->setFuture(m_future);
}

bool SpellChecker::waitForLoaded()
{
    if (m_status == Status::Loading) {
        m_future.waitForFinished();
        finishLoad();
    }
    return isReady();
}

void SpellChecker::finishLoad()
{
    if (m_status != Status::Loading)
        return;
    Loaded result = m_future.result();
    m_hunspell = result.hunspell;
    m_utf8 = result.utf8;
    m_error = result.error;
    // A failed load leaves the pointer null, so the status becomes Failed and errorString() holds
    // the reason.
    m_status = m_hunspell ? Status::Ready : Status::Failed;
    emit loaded(isReady());
}

SpellChecker::Loaded SpellChecker::loadFiles(const QString& affFile, const QString& dicFile,
                                             const QString& userDicFile)
{
    Loaded result;
    for (const QString& file : {affFile, dicFile}) {
        // Hunspell is only built once both files exist, and the missing one is named in the
        // message.
        if (!QFileInfo(file).isFile()) {
            result.error = QStringLiteral("拼写检查词典不存在：%1").arg(QDir::toNativeSeparators(file));
            return result;
        }
    }
    auto hunspell = std::make_shared<Hunspell>(QFile::encodeName(affFile).constData(),
                                               QFile::encodeName(dicFile).constData());
    const QByteArray encoding = QByteArray::fromStdString(hunspell->get_dict_encoding()).toUpper();
    // Only these two encodings are accepted, as encode() and decode() handle no others. The name
    // is upper-cased first, so utf-8 matches as well.
    if (encoding == "UTF-8" || encoding == "UTF8") {
        result.utf8 = true;
    } else if (encoding == "ISO8859-1" || encoding == "ISO-8859-1") {
        result.utf8 = false;
    } else {
        result.error = QStringLiteral("拼写检查词典的编码 %1 不受支持：%2")
                           .arg(QString::fromLatin1(encoding), QDir::toNativeSeparators(affFile));
        return result;
    }
    QFile user(userDicFile);
    // A user dictionary that is missing or cannot be read is skipped without an error. Its lines
    // are trimmed, blank lines are dropped, and each word is added in the dictionary's encoding.
    if (!userDicFile.isEmpty() && user.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList words = QString::fromUtf8(user.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : words) {
            const QString word = line.trimmed();
            if (!word.isEmpty())
                hunspell->add(result.utf8 ? word.toStdString() : word.toLatin1().toStdString());
        }
    }
    result.hunspell = std::move(hunspell);
    return result;
}

std::string SpellChecker::encode(const QString& word) const
{
    // With a Latin-1 dictionary, characters outside Latin-1 cannot be represented and are replaced
    // by toLatin1().
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string& word) const
{
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool SpellChecker::isMisspelled(const QString& word) const
{
    // Empty and ignored words count as spelled right and never reach Hunspell.
    if (!m_hunspell || word.isEmpty() || m_ignored.contains(word))
        return false;
    return !m_hunspell->spell(encode(word));
}

void SpellChecker::ignoreAll(const QString& word)
{
    // A word that is already ignored emits nothing, so highlighters do not redraw when nothing has
    // changed.
    if (word.isEmpty() || m_ignored.contains(word))
        return;
    m_ignored.insert(word);
    emit ignoredChanged();
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList list;
    if (!m_hunspell || word.isEmpty())
        return list;
    for (const std::string& s : m_hunspell->suggest(encode(word)))
        list.append(decode(s));
    return list;
}
