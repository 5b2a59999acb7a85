/*
 * Tests the note exchange archive end to end. WriteNoteWorkingFiles writes four rowset XML
 * documents (notes, words, phrases, sentences) of the chosen notes into working files, and
 * PackNoteWorkingFiles zips them. ImportNoteArchive unpacks and checks an archive, then merges its
 * rows by id inside one transaction. The fixture seeds three notes and compares full dumps of the
 * four tables before and after each import, so a refused or failed import must leave every value
 * as it was. Hand-built archives with renamed or extra entries, cut documents, forged sizes and
 * oversized row counts exercise the checks. The user commands BatchExportNotes and
 * ImportNotesFromFile run against scripted dialogs and a FakeShell.
 */
#include "tests/notes/HostileNoteArchive.h"
#include "tests/notes/NoteFixture.h"
#include "tests/platform/zip/ZipFixtures.h"
#include "tests/support/ArchiveOutside.h"
#include "tests/support/FakeShell.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadEdgeRowset.h"

#include "core/uBackupLeftovers.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "notes/uNoteExchange.h"
#include "platform/db/SqlStatement.h"
#include "platform/error/UserError.h"
#include "platform/rowset/RowsetXmlReader.h"
#include "platform/rowset/RowsetXmlWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

using ::testing::ElementsAre;

namespace {

// The entry names in the order the export writes them, which is also the index order of the
// TmpNoteFile working files.
const QStringList Entries{"note.tvr", "word.tvr", "phrase.tvr", "sentence.tvr"};

class NoteExchange : public NoteFixture {
protected:
    void SetUp() override
    {
        NoteFixture::SetUp();
        addNote("N1", "一");
        addNote("N2", "二");
        addNote("N3", "三");
        addWord("w1", "N1", "apple", "苹果", "n", "fruit", 2);
        // w2 holds an apostrophe and empty ciXing and glText, and s1 holds quotes and a newline,
        // so the XML round trip exercises escaping.
        addWord("w2", "N1", "it's", "它是", "", "", 1);
        addWord("w3", "N2", "pear", "梨", "n", "fruit", 1);
        addWord("w4", "N3", "plum", "李子", "n", "", 1);
        addPhrase("p1", "N1", "an apple a day", "一天一个苹果", "apple", "", 3);
        addSentence("s1", "N1", "I eat \"apples\".\nEvery day.", "我吃苹果。", "apple", "", "", 1);
        addSentence("s2", "N2", "Pears are sweet.", "梨很甜。", "pear", "", "", 1);
        // N2's remark is null, so the dumps also check that null survives export and import as
        // null, not as an empty string.
        exec("update tb_note set remark=null where id='N2'");
    }

    // Every row of the four tables, all columns, ordered by id.
    QStringList dump()
    {
        QStringList out;
        for (const char* table : {"tb_note", "tb_noteWord", "tb_notePhrase", "tb_noteSentence"}) {
            // Using select * makes the dump include every column, including ones a test does not
            // name.
            SqlStatement q(dmMain->conMain, QStringLiteral("select * from %1 order by id").arg(table));
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.columnCount(); ++c)
                    values.append(q.value(c).isNull() ? "<null>" : q.value(c).toString());
                out.append(QString::fromLatin1(table) + ": " + values.join('|'));
            }
        }
        return out;
    }

    QString exportArchive(const QStringList& ids)
    {
        // The same archive path is used on each call, so each export replaces the previous one.
        const QString archive = dir.filePath("notes.itvr");
        WriteNoteWorkingFiles(dmMain->conMain, ids);
        PackNoteWorkingFiles(archive);
        return archive;
    }

    // The four documents of a good export of N1 and N2, by entry name.
    QList<FixtureEntry> goodEntries()
    {
        QList<FixtureEntry> entries;
        // This builds a fresh export on each call; callers change single entries of the result to
        // build broken archives.
        for (const StoredEntry& e : readFixtureZip(exportArchive({"N1", "N2"})))
            entries.append({e.name, e.data});
        return entries;
    }

    TNoteImport import(const QString& archive, const std::function<QString()>& askPack = {},
        const TProgressFn& progress = {})
    {
        return ImportNoteArchive(dmMain->conMain, archive, askPack, progress);
    }

    // A rowset document of the columns and rows given.
    static QByteArray document(const RowsetColumns& columns, const QList<QVariantList>& rows)
    {
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        RowsetXmlWriter w(&buffer);
        w.writeHeader(columns);
        for (const QVariantList& row : rows)
            w.writeRow(row);
        w.finish();
        return xml;
    }

    QTemporaryDir dir;
};

TEST_F(NoteExchange, ExportWritesFourDeflatedDocumentsOfTheTickedNotes)
{
    const QString archive = exportArchive({"N1", "N2"});
    const QList<StoredEntry> stored = readFixtureZip(archive);
    ASSERT_EQ(stored.size(), 4);
    QList<QList<QVariantList>> rows(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stored[i].name, Entries[i].toUtf8());
        // Method 8 is Deflate in the zip format.
        EXPECT_EQ(stored[i].method, 8) << "Deflate";
        RowsetXmlReader::readAll(stored[i].data, &rows[i]);
    }
    // Called without a row list, readAll returns only the column header.
    const RowsetColumns noteColumns = RowsetXmlReader::readAll(stored[0].data);
    QStringList names;
    for (const RowsetColumn& c : noteColumns)
        names.append(c.name);
    EXPECT_THAT(names, ElementsAre("id", "title", "pack", "source", "remark", "riqi_c", "riqi_u", "leiXing"));
    // Two notes, three words (w1, w2, w3), one phrase and two sentences: nothing of N3 is
    // exported.
    EXPECT_EQ(rows[0].size(), 2);
    EXPECT_EQ(rows[1].size(), 3);
    // N2 has no phrases: the entry is there with N1's phrase alone.
    ASSERT_EQ(rows[2].size(), 1);
    EXPECT_EQ(rows[2][0][0].toString(), "p1");
    EXPECT_EQ(rows[3].size(), 2);

    // Nothing ticked: an entry for every table, without rows.
    for (const StoredEntry& e : readFixtureZip(exportArchive({}))) {
        QList<QVariantList> none;
        RowsetXmlReader::readAll(e.data, &none);
        EXPECT_TRUE(none.isEmpty()) << e.name.constData();
    }
}

// Unpacked by other tools, an exchange file gives each document the date and
// the permission bits of its working file.
TEST_F(NoteExchange, OtherToolsReadTheDatesAndModesOfAnExport)
{
    const struct {
        QDateTime time;
        int mode;
    } files[] = {
        {QDateTime(QDate(2026, 1, 5), QTime(10, 20, 31)), 0600},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 0644},
        {QDateTime(QDate(2026, 9, 30), QTime(0, 0, 1)), 0640},
        {QDateTime(QDate(2027, 6, 1), QTime(13, 14, 15)), 0604},
    };
    WriteNoteWorkingFiles(dmMain->conMain, {"N1", "N2"});
    for (int i = 0; i < 4; ++i) {
        const QString file = AppFile(QString::fromLatin1(TmpNoteFile[i]));
        // Each working file gets its own permission bits and time before packing, and the packed
        // entries must carry them.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(files[i].mode)), 0);
        SetModificationTime(file, files[i].time);
    }
    const QString archive = dir.filePath("dated.itvr");
    PackNoteWorkingFiles(archive);

    const QList<OutsideEntry> read = ReadArchiveOutside(archive);
    ASSERT_EQ(read.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(Entries[i].toStdString());
        // ZipHeaderTime gives the time as a zip header can store it (zip times have two-second
        // resolution), which is what both outside readers decode.
        const std::string stored = ZipHeaderTime(files[i].time).toString(Qt::ISODate).toStdString();
        EXPECT_EQ(read[i].name, Entries[i]);
        EXPECT_EQ(read[i].pythonTime.toString(Qt::ISODate).toStdString(), stored);
        EXPECT_EQ(read[i].unzipTime.toString(Qt::ISODate).toStdString(), stored);
        EXPECT_EQ(read[i].pythonMode, files[i].mode);
        EXPECT_EQ(read[i].unzipMode, files[i].mode);
    }
}

TEST_F(NoteExchange, ImportMergesByIdAndTheFileWins)
{
    // Note "1" comes from NoteFixture's own data and is exported with N1 and N2.
    const QString archive = exportArchive({"N1", "N2", "1"});
    const QStringList exported = dump();

    // Into the database it came from: nothing changes.
    const TNoteImport same = import(archive);
    EXPECT_THAT(same.NoteIds, ElementsAre("1", "N1", "N2"));
    EXPECT_EQ(same.Words, 3);
    EXPECT_EQ(same.Phrases, 1);
    EXPECT_EQ(same.Sentences, 2);
    EXPECT_EQ(dump(), exported);

    // Local changes: the file's records come back, local extra records stay.
    exec("update tb_note set title='改过' where id='N1'");
    exec("update tb_note set title='保留' where id='1'");
    exec("delete from tb_noteWord where id='w1'");
    exec("update tb_noteSentence set oText='changed' where id='s1'");
    addWord("w9", "N1", "banana", "香蕉", "n", "");
    import(archive);
    QStringList expected = exported;
    // w9's dump line shows the defaults addWord gives: empty glText and level 1.
    expected.append("tb_noteWord: w9|N1|banana|香蕉|n||1");
    // The dump is ordered per table by id, so both sides are sorted to compare them as sets of
    // lines.
    expected.sort();
    QStringList after = dump();
    after.sort();
    EXPECT_EQ(after, expected);

    // A second import leaves the database as the first did.
    import(archive);
    QStringList again = dump();
    again.sort();
    EXPECT_EQ(again, expected);
    // The unpacked documents stay in tmp.
    for (const char* f : TmpNoteFile)
        EXPECT_TRUE(QFile::exists(AppFile(QString::fromLatin1(f)))) << f;
}

TEST_F(NoteExchange, NotesWithoutPackTakeThePackAskedOnce)
{
    // An older file: note.tvr without the pack column.
    QByteArray noteXml;
    {
        QBuffer buffer(&noteXml);
        buffer.open(QIODevice::WriteOnly);
        RowsetXmlWriter w(&buffer);
        // Only id and title are written: the document has no pack column.
        w.writeHeader({{"id", RowsetType::String}, {"title", RowsetType::String}});
        w.writeRow({"X1", "旧一"});
        w.writeRow({"N1", "旧的N1"});
        w.finish();
    }
    QList<FixtureEntry> entries = goodEntries();
    entries[0].data = noteXml;
    const QString archive = dir.filePath("old.itvr");
    writeFixtureZip(archive, entries);

    int asked = 0;
    import(archive, [&] {
        ++asked;
        return QStringLiteral("考试");
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(column("select pack || '|' || title from tb_note where id in ('X1','N1') order by id"),
        (QStringList{"考试|旧的N1", "考试|旧一"}));

    // The dialog cancelled (or none given): the external pack.
    import(archive, [] { return QString::fromUtf8(ExternalImportPack); });
    import(archive);
    EXPECT_EQ(column("select distinct pack from tb_note where id in ('X1','N1')"), QStringList{"外部导入"});
}

TEST_F(NoteExchange, HostileOrBrokenArchivesChangeNothing)
{
    const QList<FixtureEntry> good = goodEntries();
    const auto with = [&](const std::function<void(QList<FixtureEntry>&)>& change) {
        QList<FixtureEntry> entries = good;
        change(entries);
        return entries;
    };
    // This is where a "../note.tvr" entry would land if it were unpacked: the application folder,
    // one level above tmp.
    const QString outside = QDir(appPath.path()).filePath("note.tvr");
    // A document declaring an external entity; it must be refused as invalid rather than resolved.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><xml/>";

    const struct {
        const char* name;
        QList<FixtureEntry> entries;
        const char* why;
    } cases[] = {
        {"traversal", with([](auto& e) { e[0].name = "../note.tvr"; }), "不应有的内容：../note.tvr"},
        {"absolute", with([](auto& e) { e[0].name = "/tmp/note.tvr"; }), "不应有的内容：/tmp/note.tvr"},
        {"folder", with([](auto& e) { e[0].name = "tmp/note.tvr"; }), "不应有的内容：tmp/note.tvr"},
        {"link", with([](auto& e) { e[1] = {"word.tvr", "/etc/passwd", true}; }), "word.tvr 不是普通文件"},
        {"missing entry", with([](auto& e) { e.removeLast(); }), "中没有 sentence.tvr"},
        {"broken document", with([](auto& e) { e[3].data.chop(20); }), "sentence.tvr 不是有效的笔记交换内容"},
        {"entity", with([&](auto& e) { e[3].data = doctype; }), "sentence.tvr 不是有效的笔记交换内容"},
        {"swapped documents", with([&](auto& e) { std::swap(e[1].data, e[2].data); }),
            "word.tvr 不是有效的笔记交换内容：缺少列 ciXing"},
        {"no note columns", with([&](auto& e) { e[0].data = e[3].data; }), "note.tvr 不是有效的笔记交换内容：缺少列 title"},
        {"repeated id", with([](auto& e) {
             // The first word row appears twice in an otherwise valid document, so the
             // duplicate-id check is reached only after the document parses.
             QList<QVariantList> rows;
             const RowsetColumns columns = RowsetXmlReader::readAll(e[1].data, &rows);
             rows.append(rows.first());
             e[1].data = document(columns, rows);
         }), "编号 w1 出现了两次"},
    };
    // The local title differs from the archive's, so an import that ran even partly before being
    // refused would show in the dump.
    exec("update tb_note set title='本地' where id='N1'");
    const QStringList before = dump();
    for (const auto& c : cases) {
        const QString archive = dir.filePath(QStringLiteral("%1.itvr").arg(QString::fromUtf8(c.name).replace(' ', '_')));
        writeFixtureZip(archive, c.entries);
        try {
            import(archive);
            ADD_FAILURE() << c.name << " imported";
        } catch (const UserError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.why))) << c.name << ": " << error.message().toStdString();
        }
        EXPECT_EQ(dump(), before) << c.name;
        EXPECT_FALSE(QFile::exists(outside)) << c.name;
    }

    // A document that unpacks to more than the bound (declared so in both
    // headers): refused before a byte is written, saying its size and the bound.
    const QString bomb = dir.filePath("bomb.itvr");
    writeFixtureZip(bomb, good);
    // The declared uncompressed size is set one byte above NoteExchangeMaxEntryBytes in both
    // headers; the message shows the size rounded up, 513 MB against a 512 MB bound.
    setFixtureDeclaredSize(bomb, "word.tvr", quint32(NoteExchangeMaxEntryBytes + 1));
    try {
        import(bomb);
        ADD_FAILURE() << "bomb imported";
    } catch (const UserError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("word.tvr 过大（513 MB），超过了笔记交换文件的上限 512 MB")))
            << error.message().toStdString();
    }
    EXPECT_EQ(dump(), before);

    // A duplicate entry (libzip writes no two entries of one name: renamed in place).
    QList<FixtureEntry> duplicate = good;
    // libzip will not write two entries of one name, so the second copy is packed as "xord.tvr"
    // (same length) and then renamed in the archive.
    duplicate.append(FixtureEntry{"xord.tvr", good[1].data});
    const QString twice = dir.filePath("twice.itvr");
    writeFixtureZip(twice, duplicate);
    renameFixtureEntry(twice, "xord.tvr", "word.tvr");
    EXPECT_THROW(import(twice), UserError);

    QFile junk(dir.filePath("junk.itvr"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Bytes that are not a zip archive at all must also give a UserError and leave the database
    // unchanged.
    junk.write("not a zip archive");
    junk.close();
    EXPECT_THROW(import(junk.fileName()), UserError);
    EXPECT_EQ(dump(), before);
}

// The fuzz target's seeds and every crashing input it found: each either
// imports or is refused with a message, and a refusal changes nothing.
TEST_F(NoteExchange, FuzzSeedsAndCrashersImportOrAreRefused)
{
    QStringList files;
    for (const char* folder : {"notes/seed", "notes/crashers"}) {
        const QDir dir(fixturePath(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    ASSERT_GE(files.size(), 4);
    // Imports that succeed add to the database, so the dump is compared only after a refusal.
    for (const QString& file : std::as_const(files)) {
        const QStringList before = dump();
        try {
            import(file, [] { return QStringLiteral("种子"); });
        } catch (const UserError&) {
            EXPECT_EQ(dump(), before) << file.toStdString();
        }
    }
    // The final titles and packs come from the seeds that imported; X1's pack is the askPack
    // answer.
    EXPECT_EQ(column("select title || '|' || pack from tb_note where id in ('N1','X1') order by id"),
        (QStringList{"第一课|默认", "旧|种子"}));
    // s1 must exist exactly once and still belong to N1 after all the seeds.
    EXPECT_EQ(count("select count(*) from tb_noteSentence where id='s1' and noteId='N1'"), 1);
}

TEST_F(NoteExchange, AFailedWriteRollsBackTheWholeImport)
{
    const QString archive = exportArchive({"N1", "N2"});
    exec("update tb_note set title='本地' where id='N1'");
    exec("delete from tb_noteWord where id='w1'");
    const QStringList before = dump();
    // Only the insert of s2 aborts, late in the import, so everything written before it must be
    // rolled back as well.
    exec("create trigger refuse_s2 before insert on tb_noteSentence when new.id='s2' "
         "begin select raise(abort, 'refused'); end");
    EXPECT_ANY_THROW(import(archive));
    EXPECT_EQ(dump(), before);
}

TEST_F(NoteExchange, AKilledExportLeavesNothingUnderTheChosenNameAndItsLeftoverGoesNextTime)
{
    // Incompressible, so that the archive passes the child's limit while it is written.
    QList<quint32> words(64 * 1024);
    QRandomGenerator(7).fillRange(words.data(), words.size());
    const QByteArray noise(reinterpret_cast<const char*>(words.constData()), words.size() * sizeof(quint32));
    // The name pattern of partial archives left by an interrupted export.
    const QStringList ours {QStringLiteral("*.partial-*")};
    // Named like a partial archive, but not written by the program: it stays.
    const QStringList foreign {QStringLiteral("killed.itvr.partial-AbC123")};
    writeBytes(dir.filePath(foreign[0]), "not ours");

    // Two rounds: the killed child's leftover is removed once by RemoveArchiveLeftovers at
    // start-up and once by the next export.
    for (const char* next : {"start", "export"}) {
        SCOPED_TRACE(next);
        for (const char* f : TmpNoteFile)
            writeBytes(AppFile(QString::fromLatin1(f)), noise);
        const QString archive = dir.filePath(QStringLiteral("killed.itvr"));
        QProcess child;
        // The child is expected to die while writing the archive, so the run must end in
        // CrashExit.
        child.start(QStringLiteral(NOTE_EXPORT_KILL_CHILD), {appPath.path(), archive});
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().constData();

        EXPECT_FALSE(QFile::exists(archive));
        // Two partial files are present: the foreign one and the one left by the killed child.
        ASSERT_EQ(QDir(dir.path()).entryList(ours, QDir::Files | QDir::Hidden).size(), 2);

        if (QByteArray(next) == "start")
            RemoveArchiveLeftovers(appPath.path());
        else
            EXPECT_EQ(readFixtureZip(exportArchive({"N1"})).size(), 4);
        // Only the foreign file survives cleanup, with its content unchanged.
        EXPECT_EQ(QDir(dir.path()).entryList(ours, QDir::Files | QDir::Hidden), foreign);
        EXPECT_EQ(fileBytes(dir.filePath(foreign[0])), "not ours");
        EXPECT_FALSE(QFile::exists(appPath.file(QStringLiteral("tmp/backup.pending"))));
    }
}

TEST_F(NoteExchange, CommandsAskReportAndTidyUp)
{
    FakeShell shell;
    // An empty selection shows one message and returns false before any dialog.
    EXPECT_FALSE(BatchExportNotes({}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "请选择要导出的笔记！");

    // Cancelled at the save dialog: the working files stay.
    EXPECT_FALSE(BatchExportNotes({"N1"}));
    for (const char* f : TmpNoteFile)
        EXPECT_TRUE(QFile::exists(AppFile(QString::fromLatin1(f)))) << f;

    const QString target = dir.filePath("mine");
    dialogs.fileAnswers = {target};
    EXPECT_TRUE(BatchExportNotes({"N1"}));
    // The chosen name gets the ".itvr" extension appended.
    EXPECT_TRUE(QFile::exists(target + ".itvr"));
    EXPECT_EQ(dialogs.messages.last().text, "导出成功！");
    EXPECT_THAT(shell.shown, ElementsAre(target + ".itvr"));
    // After a successful export the working files are removed.
    for (const char* f : TmpNoteFile)
        EXPECT_FALSE(QFile::exists(AppFile(QString::fromLatin1(f)))) << f;
    // No file manager to show it in: "导出成功！" was the one message.
    shell.works = false;
    dialogs.fileAnswers = {target + "2"};
    const qsizetype shown = dialogs.messages.size();
    EXPECT_TRUE(BatchExportNotes({"N1"}));
    EXPECT_TRUE(QFile::exists(target + "2.itvr"));
    ASSERT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs.messages.last().text, "导出成功！");

    // With no file answer the import is cancelled and reports no notes.
    EXPECT_TRUE(ImportNotesFromFile({}).NoteIds.isEmpty());
    exec("delete from tb_note where id='N1'");
    dialogs.fileAnswers = {target + ".itvr"};
    int messagesAtRefresh = -1;
    EXPECT_THAT(ImportNotesFromFile({}, [&] { messagesAtRefresh = int(dialogs.messages.size()); }).NoteIds,
        ElementsAre("N1"));
    // The refresh callback runs before the success message, so at that moment one message fewer
    // had been shown.
    EXPECT_EQ(messagesAtRefresh, int(dialogs.messages.size()) - 1) << "the list reloads before the message";
    EXPECT_EQ(column("select title from tb_note where id='N1'"), QStringList{"一"});
    EXPECT_EQ(dialogs.messages.last().text, "导入成功！");
}

TEST_F(NoteExchange, MillionsOfTinyRowsAreRefusedInBoundedMemoryWithProgress)
{
    // Rows of nothing but an id: a few MB of archive, more rows than any
    // notes hold. They are streamed into the transaction, so the memory stays
    // flat; the bound refuses the file and the database is as before.
    const QString archive = dir.filePath("hostile.itvr");
    // NoteExchangeMaxRows / 4 + 1 id-only rows in each of the four documents: 4 × 250001 = 1000004
    // rows, just over the bound of 1000000 named in the message.
    WriteHostileNoteArchive(archive, dir.filePath("stage"), int(NoteExchangeMaxRows / 4 + 1));
    const QStringList before = dump();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size in kilobytes, so the check below allows a growth of
    // about 100 MB.
    const long peakBefore = usage.ru_maxrss;
    qint64 lastDone = -1;
    qint64 reports = 0;
    try {
        import(archive, {}, [&](qint64 done, qint64 total) {
            EXPECT_GE(done, lastDone);
            EXPECT_LE(done, total);
            lastDone = done;
            ++reports;
        });
        ADD_FAILURE() << "imported";
    } catch (const NoteExchangeError& error) {
        // Counted before a row is read: the file's own size, and the bound.
        EXPECT_EQ(error.message(), QDir::toNativeSeparators(archive)
                + QStringLiteral(" 中共有 1000004 条记录（笔记、单词、短语和句子），超过了笔记交换文件的上限 1000000 条，"
                                 "没有导入任何内容。"));
    }
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(dmMain->conMain.inTransaction());
    // The row count is taken before any work starts, so progress must never be reported.
    EXPECT_EQ(reports, 0) << "refused before the work began";
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 100 * 1024) << "peak memory grew by " << (usage.ru_maxrss - peakBefore) << " KB";

    // Progress of a good file runs up to all of its bytes.
    qint64 total = 0;
    import(exportArchive({"N1", "N2"}), {}, [&](qint64 done, qint64 all) {
        lastDone = done;
        total = all;
    });
    EXPECT_GT(total, 0);
    EXPECT_EQ(lastDone, total);
}

TEST_F(NoteExchange, ColumnsAreMatchedByNameAndTheTypesOfOtherInstallationsRead)
{
    // A word document made elsewhere: its columns in another order and case, a
    // column the table lacks, boolean and fixed-point values, rows wrapped in
    // rs:insert; a note document with dates written as dateTime.
    QByteArray words = document({{"extra", RowsetType::String}, {"ID", RowsetType::String},
                                    {"noteid", RowsetType::String}, {"oText", RowsetType::String},
                                    {"tText", RowsetType::String}, {"ciXing", RowsetType::String},
                                    {"glText", RowsetType::String}, {"level", RowsetType::Integer}},
        {{"x", "w7", "N1", "grape", "葡萄", "n", "", 1}, {"y", "w8", "N1", "fig", "无花果", "n", "", 0}});
    // These text replacements rewrite the writer's own output: the level column becomes boolean
    // with True in place of 1, and the second row is wrapped in rs:insert.
    words.replace("name='level' rs:number='8' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='i8'",
        "name='level' rs:number='8' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='boolean'");
    words.replace("level='1'", "level='True'");
    words.replace("<z:row extra='y'", "<rs:insert><z:row extra='y'");
    words.replace("level='0'/>", "level='0'/></rs:insert>");
    ASSERT_TRUE(words.contains("dt:type='boolean'"));
    QByteArray notes = document({{"id", RowsetType::String}, {"title", RowsetType::String},
                                    {"riqi_c", RowsetType::String}, {"riqi_u", RowsetType::String},
                                    {"leiXing", RowsetType::Float}},
        {{"N1", "一", "2024-03-05T00:00:00", "2024-03-06T13:45:10.250+08:00", 2.0}, {"N9", "九", "昨天", QVariant(), 0.0}});
    notes.replace("name='riqi_c' rs:number='3' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='string'",
        "name='riqi_c' rs:number='3' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='dateTime'");
    notes.replace("name='riqi_u' rs:number='4' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='string'",
        "name='riqi_u' rs:number='4' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype dt:type='dateTime'");
    // leiXing is declared fixed.14.4 with 2.0000 as its value, and it must import as the integer
    // 2.
    notes.replace("dt:type='float'", "dt:type='fixed.14.4'");
    notes.replace("leiXing='2'", "leiXing='2.0000'");
    ASSERT_EQ(notes.count("dt:type='dateTime'"), 2);
    QList<FixtureEntry> entries = goodEntries();
    entries[0].data = notes;
    entries[1].data = words;
    const QString archive = dir.filePath("elsewhere.itvr");
    writeFixtureZip(archive, entries);

    // Columns are matched by name without regard to case, the extra column is skipped, and N9 is
    // new, so both notes take the askPack answer.
    const TNoteImport result = import(archive, [] { return QStringLiteral("别处"); });
    EXPECT_THAT(result.NoteIds, ElementsAre("N1", "N9"));
    EXPECT_EQ(result.Words, 2);
    EXPECT_EQ(column("select oText || '|' || level from tb_noteWord where id in ('w7','w8') order by id"),
        (QStringList{"grape|1", "fig|0"}));
    // Dates in the program's own form; a text that is no date stays as it is.
    EXPECT_EQ(column("select id || '|' || riqi_c || '|' || ifnull(riqi_u,'<null>') || '|' || leiXing || '|' || pack "
                     "from tb_note where id in ('N1','N9') order by id"),
        (QStringList{"N1|2024-03-05|2024-03-06|2|别处", "N9|昨天|<null>|0|别处"}));
}

TEST_F(NoteExchange, ANoteDocumentWithoutPackAsksForItAlsoWithoutRows)
{
    QList<FixtureEntry> entries = goodEntries();
    // A header without rows and without pack still triggers askPack once; the other three
    // documents import normally.
    entries[0].data = document({{"id", RowsetType::String}, {"title", RowsetType::String}}, {});
    const QString archive = dir.filePath("nonotes.itvr");
    writeFixtureZip(archive, entries);
    int asked = 0;
    const TNoteImport result = import(archive, [&] {
        ++asked;
        return QStringLiteral("考试");
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(result.NoteIds.isEmpty());
    EXPECT_EQ(result.Words, 3);
}

TEST_F(NoteExchange, AnExportOfABadValueNamesTheNoteAndTheItem)
{
    // Values stored as text where an integer belongs (an emptied or typed-over
    // level cell of older versions).
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"update tb_noteWord set level='' where id='w2'", "笔记“一”中的单词“it's”无法导出：level 不是整数。请改正后再导出。"},
        {"update tb_notePhrase set level='三' where id='p1'",
            "笔记“一”中的短语“an apple a day”无法导出：level 不是整数。请改正后再导出。"},
        {"update tb_noteSentence set level='x' where id='s2'", "笔记“二”中的句子“Pears are sweet.”无法导出：level 不是整数。请改正后再导出。"},
        {"update tb_note set leiXing='y' where id='N2'", "笔记“二”无法导出：leiXing 不是整数。请改正后再导出。"},
    };
    // The notes must export cleanly before any bad value is stored.
    const QString archive = exportArchive({"N1", "N2"});
    const QByteArray good = readFixtureZip(archive).at(1).data;
    for (const auto& c : cases) {
        exec(QString::fromUtf8(c.sql));
        try {
            WriteNoteWorkingFiles(dmMain->conMain, {"N1", "N2"});
            ADD_FAILURE() << c.sql << ": exported";
        } catch (const NoteExchangeError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.sql;
        }
        // All four values are restored after each case, so each run carries exactly one bad value.
        exec("update tb_noteWord set level=1 where id='w2'");
        exec("update tb_notePhrase set level=3 where id='p1'");
        exec("update tb_noteSentence set level=1 where id='s2'");
        exec("update tb_note set leiXing=0 where id='N2'");
    }
    // Mended, the notes export again.
    EXPECT_NO_THROW(WriteNoteWorkingFiles(dmMain->conMain, {"N1", "N2"}));
}

} // namespace

// Reads of a document end at multiples of 16 KiB; a Chinese value that starts
// one byte before each of them, right after its quote, imports like any other.
TEST_F(NoteExchange, ChineseValuesAtEveryReadEdgeAreImported)
{
    QList<FixtureEntry> entries = goodEntries();
    QList<QVariantList> rows;
    const RowsetColumns columns = RowsetXmlReader::readAll(entries[1].data, &rows);
    const auto translation = [](int i) { return QString::fromUtf8("中文释义第%1条").arg(i); };
    int words = 0;
    // ReadEdgeRowset builds the word document; its callback gives the values of row i in the word
    // columns' order, with tText the Chinese translation.
    entries[1].data = ReadEdgeRowset(columns, 2, 3, 700 * 1024, [&](int i) {
        ++words;
        return QVariantList{QStringLiteral("E%1").arg(i), QStringLiteral("N3"), QString(), translation(i),
            QStringLiteral("n"), QString(), qint64(1)};
    });
    const QString archive = dir.filePath("edges.itvr");
    writeFixtureZip(archive, entries);
    try {
        EXPECT_EQ(import(archive).Words, words);
    } catch (const UserError& error) {
        FAIL() << error.message().toStdString();
    }
    // First, middle and last rows are checked to have their translations whole.
    for (int i : {0, words / 2, words - 1})
        EXPECT_EQ(column("select tText from tb_noteWord where id=?", {QStringLiteral("E%1").arg(i)}),
            QStringList{translation(i)});
    // The document must hold many rows, so that values fall at many read edges.
    EXPECT_GT(words, 40);
}

// A thousand notes of Chinese texts, 211,001 rows in all (beyond the bound an
// import once had), exported by the program and imported back whole, with the
// progress window told as it goes.
TEST_F(NoteExchange, ALargeChineseCollectionExportsAndImportsBackWhole)
{
    // 1001 notes, 150000 words, 40000 phrases and 20000 sentences: 211001 rows in all.
    exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1001) "
         "insert into tb_note (id,title,pack,riqi_c,riqi_u,leiXing) "
         "select 'L'||i, '第'||i||'课 单词表', '默认', '2026-01-05', '2026-12-13', 0 from n");
    // 'L'||(i%1001+1) spreads the rows over notes L1 to L1001, and substr takes one to five
    // Chinese characters from an offset of zero to six.
    exec("with recursive n(i) as (select 1 union all select i+1 from n where i<150000) "
         "insert into tb_noteWord (id,noteId,oText,tText,ciXing,glText,level) "
         "select 'LW'||i, 'L'||(i%1001+1), 'word'||i, substr('苹果香蕉梨子葡萄西瓜橘子', i%7+1, i%5+1)||'的释义'||i, "
         "'n.', '关联'||(i%97), i%5 from n");
    // Phrase translations hold Chinese quotes and angle brackets, and sentences hold an emoji
    // (four bytes in UTF-8), to exercise escaping and encoding at scale.
    exec("with recursive n(i) as (select 1 union all select i+1 from n where i<40000) "
         "insert into tb_notePhrase (id,noteId,oText,tText,glText,glText1,level) "
         "select 'LP'||i, 'L'||(i%1001+1), 'a phrase '||i, '一个短语，“引号”和<尖括号>'||i, 'word'||i, '', 1 from n");
    exec("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
         "insert into tb_noteSentence (id,noteId,oText,tText,glText1,glText2,glText3,level) "
         "select 'LS'||i, 'L'||(i%1001+1), 'Sentence number '||i||'.', '第'||i||'个句子。😀', 'word'||i, '', '', 2 "
         "from n");
    const QStringList ids = column("select id from tb_note where id like 'L%'");
    ASSERT_EQ(ids.size(), 1001);
    EXPECT_EQ(count("select (select count(*) from tb_note where id like 'L%') + (select count(*) from tb_noteWord "
                    "where id like 'L%') + (select count(*) from tb_notePhrase where id like 'L%') + "
                    "(select count(*) from tb_noteSentence where id like 'L%')"),
        211001);

    const QString target = dir.filePath("large");
    dialogs.fileAnswers = {target};
    FakeShell shell;
    ASSERT_TRUE(BatchExportNotes(ids));
    const QStringList before = dump();
    // Child rows are deleted before their notes.
    for (const char* table : {"tb_noteWord", "tb_notePhrase", "tb_noteSentence", "tb_note"})
        exec(QStringLiteral("delete from %1 where id like 'L%'").arg(table));

    qint64 lastDone = -1;
    qint64 total = 0;
    qint64 reports = 0;
    TNoteImport imported;
    try {
        imported = import(target + ".itvr", {}, [&](qint64 done, qint64 all) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            total = all;
            ++reports;
        });
    } catch (const UserError& error) {
        FAIL() << error.message().toStdString();
    }
    EXPECT_EQ(imported.NoteIds.size(), 1001);
    EXPECT_EQ(imported.Words, 150000);
    EXPECT_EQ(imported.Phrases, 40000);
    EXPECT_EQ(imported.Sentences, 20000);
    // The dump after the round trip must equal the one taken right after export, value for value.
    EXPECT_EQ(dump(), before);
    EXPECT_GT(reports, 100) << "the window hears of the work as it goes";
    EXPECT_EQ(lastDone, total);
}

// Notes beyond what one exchange file holds are refused before anything is
// written, saying how many records they have and what the bound is.
TEST_F(NoteExchange, NotesBeyondTheBoundAreRefusedBeforeTheExport)
{
    // A million id-only words split evenly between N1 and N2 by i%2+1.
    exec("with recursive n(i) as (select 1 union all select i+1 from n where i<1000000) "
         "insert into tb_noteWord (id,noteId) select 'B'||i, 'N'||(i%2+1) from n");
    dialogs.fileAnswers = {dir.filePath("too-many")};
    try {
        BatchExportNotes({"N1", "N2"});
        ADD_FAILURE() << "exported";
    } catch (const NoteExchangeError& error) {
        // N1 and N2 hold 2 + 3 + 1 + 2 rows besides the million words.
        EXPECT_EQ(error.message(), QStringLiteral("所选笔记共有 1000008 条记录（笔记、单词、短语和句子），超过了笔记交换文件的"
                                                  "上限 1000000 条，没有导出。请分几次导出，每次少选一些笔记。"));
    }
    // The queued answer is still unused: the export was refused before the save dialog.
    EXPECT_EQ(dialogs.fileAnswers.size(), 1) << "the target is not asked for";
    EXPECT_TRUE(dialogs.messages.isEmpty());
    for (const char* f : TmpNoteFile)
        EXPECT_FALSE(QFile::exists(AppFile(QString::fromLatin1(f)))) << f;
    EXPECT_FALSE(QFile::exists(dir.filePath("too-many.itvr")));
}

// An archive holding another file besides the four documents, as another
// program may pack one, is imported with that file passed over: it is never
// unpacked, and the next export holds the four documents alone. A name that
// leads elsewhere, or a link, still refuses the archive. The archives are
// packed by Python's zipfile.
TEST_F(NoteExchange, AnExtraFileBesidesTheFourDocumentsIsPassedOver)
{
    const QList<FixtureEntry> good = goodEntries();
    const QString documents = dir.filePath("documents");
    QDir().mkpath(documents);
    for (const FixtureEntry& entry : good)
        writeBytes(QDir(documents).filePath(QString::fromUtf8(entry.name)), entry.data);
    // argv: archive, folder of the documents, then extra entries as
    // "first|last|link" + ":" + name; a link points at /etc/passwd.
    const QString python = QStringLiteral(
        "import sys, os, zipfile\n"
        "out, folder, extras = sys.argv[1], sys.argv[2], [a.split(':', 1) for a in sys.argv[3:]]\n"
        "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    def extra(where):\n"
        "        for kind, name in extras:\n"
        "            if kind == 'link' and where == 'last':\n"
        "                info = zipfile.ZipInfo(name)\n"
        "                info.external_attr = 0o120777 << 16\n"
        "                z.writestr(info, '/etc/passwd')\n"
        "            elif kind == where:\n"
        "                z.writestr(name, 'made by another program\\n')\n"
        "    extra('first')\n"
        "    for name in ['note.tvr', 'word.tvr', 'phrase.tvr', 'sentence.tvr']:\n"
        "        z.write(os.path.join(folder, name), name)\n"
        "    extra('last')\n");
    const auto pack = [&](const QString& archive, const QStringList& extras) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", python, archive, documents} + extras);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    // The folder the working files are unpacked into.
    const QString tmp = QFileInfo(AppFile(QString::fromLatin1(TmpNoteFile[0]))).absolutePath();
    exec("update tb_note set title='本地' where id='N1'");
    const QStringList before = dump();

    const struct {
        const char* name;
        QStringList extras;
        // The refusal text must appear in the error; nullptr means the archive must import.
        const char* refusal; // nullptr: imported
    } cases[] = {
        {"a file after the documents", {"last:readme.txt"}, nullptr},
        {"files before and after", {"first:说明.txt", "last:mimetype", "last:.hidden"}, nullptr},
        {"a file named like a document's folder", {"last:tmp"}, nullptr},
        {"a path out of the folder", {"last:../evil.sh"}, "不应有的内容：../evil.sh"},
        {"an absolute path", {"last:/tmp/evil.sh"}, "不应有的内容：/tmp/evil.sh"},
        {"a file in a folder", {"last:docs/readme.txt"}, "不应有的内容：docs/readme.txt"},
        {"a link", {"link:readme.txt"}, "不应有的内容：readme.txt"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The local title is reset each round, so a successful import shows as the title coming
        // back from the file.
        exec("update tb_note set title='本地' where id='N1'");
        const QString archive = dir.filePath(QStringLiteral("extra%1.itvr").arg(++n));
        ASSERT_TRUE(pack(archive, c.extras));
        try {
            EXPECT_EQ(import(archive).NoteIds, (QStringList{"N1", "N2"}));
            EXPECT_EQ(c.refusal, nullptr) << "imported";
            EXPECT_EQ(column("select title from tb_note where id='N1'"), QStringList{"一"});
        } catch (const UserError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.refusal))) << error.message().toStdString();
            EXPECT_EQ(dump(), before);
        }
        // The documents are unpacked only when the archive is accepted; a refusal leaves none in
        // tmp.
        for (const QString& document : Entries)
            EXPECT_EQ(QFile::exists(QDir(tmp).filePath(document)), c.refusal == nullptr) << document.toStdString();
        // No extra file is ever unpacked, neither into tmp nor into the application folder; "tmp"
        // is not checked in the application folder because that is the real folder itself.
        for (const char* extra : {"readme.txt", "说明.txt", "mimetype", ".hidden", "tmp", "evil.sh", "docs"}) {
            EXPECT_FALSE(QFileInfo::exists(QDir(tmp).filePath(QString::fromUtf8(extra)))) << extra;
            if (QByteArray(extra) != "tmp") {
                EXPECT_FALSE(QFileInfo::exists(QDir(appPath.path()).filePath(QString::fromUtf8(extra)))) << extra;
            }
        }
    }

    // What was passed over is not written out again.
    QStringList names;
    // A fresh export holds the four documents alone, in their usual order.
    for (const StoredEntry& entry : readFixtureZip(exportArchive({"N1", "N2"})))
        names.append(QString::fromUtf8(entry.name));
    EXPECT_EQ(names, Entries);
}
