/*
 * Resets the options to their defaults, points the program's working folder at this test's own
 * directory and connects a new data module to a fresh database made there. Every other helper runs
 * SQL through that module's connection, so SetUp must have run first. The add helpers insert note,
 * word, phrase, sentence and word-bank rows with fixed values for the columns tests do not vary.
 * TearDown deletes the module, so the next test starts from nothing.
 */
#include "tests/notes/NoteFixture.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"
#include "platform/db/SqlStatement.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

void NoteFixture::SetUp()
{
    // Every setting at its default (the side switches on, the default key).
    *IniOptions = TIniOptions();
    // The program's working files (tmp/ and its documents) go to this test's
    // own folder, never to a place another test process shares.
    AppPath = appPath.path();
    // The options file is looked up only after AppPath points at the test's folder, so it is read
    // from there.
    IniOptions->LoadFromFile(appPath.file(QString::fromLatin1(IniFileName)));
    const QString file = appPath.createDatabase();
    dmMain = new TdmMain;
    QString error;
    // A fatal failure in SetUp keeps gtest from running the test body, and the stream adds the
    // error text the call filled in.
    ASSERT_TRUE(ConnectSQLite(dmMain->conMain, file, &error)) << error.toStdString();
}

void NoteFixture::TearDown()
{
    delete dmMain;
    // Set to null so that code running after TearDown finds null rather than a freed module.
    dmMain = nullptr;
}

void NoteFixture::exec(const QString& sql, const QVariantList& params)
{
    dmMain->conMain.exec(sql, params);
}

QStringList NoteFixture::column(const QString& sql, const QVariantList& params)
{
    // The parameters bind in order to the statement's placeholders, and each next() steps to
    // another row; only column 0 of each row is kept, as text.
    SqlStatement q(dmMain->conMain, sql);
    q.bindAll(params);
    QStringList values;
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

int NoteFixture::count(const QString& sql, const QVariantList& params)
{
    // The query should select one number; scalar returns that single value and toInt turns it into
    // the count.
    return dmMain->conMain.scalar(sql, params).toInt();
}

void NoteFixture::addNote(const QString& id, const QString& title)
{
    // Pack, dates and leiXing are fixed and source and remark are empty, so a test chooses only
    // the id and the title.
    exec(QStringLiteral("insert into tb_note (id, title, pack, source, remark, riqi_c, riqi_u, leiXing) "
                        "values (?, ?, '默认', '', '', '2026-01-02', '2026-01-03', 0)"),
        {id, title});
}

void NoteFixture::addWord(const QString& id, const QString& noteId, const QString& o, const QString& t,
    const QString& ciXing, const QString& gl, int level)
{
    exec(QStringLiteral("insert into tb_noteWord (id, noteId, oText, tText, ciXing, glText, level) values (?,?,?,?,?,?,?)"),
        {id, noteId, o, t, ciXing, gl, level});
}

void NoteFixture::addPhrase(const QString& id, const QString& noteId, const QString& o, const QString& t,
    const QString& gl, const QString& gl1, int level)
{
    exec(QStringLiteral("insert into tb_notePhrase (id, noteId, oText, tText, glText, glText1, level) values (?,?,?,?,?,?,?)"),
        {id, noteId, o, t, gl, gl1, level});
}

void NoteFixture::addSentence(const QString& id, const QString& noteId, const QString& o, const QString& t,
    const QString& gl1, const QString& gl2, const QString& gl3, int level)
{
    exec(QStringLiteral("insert into tb_noteSentence (id, noteId, oText, tText, glText1, glText2, glText3, level) "
                        "values (?,?,?,?,?,?,?,?)"),
        {id, noteId, o, t, gl1, gl2, gl3, level});
}

void NoteFixture::addBankWord(const QString& o, const QString& t, const QString& ciXing, const QString& gl)
{
    // NewRecordId gives the bank row its own id, so callers pass only the texts.
    exec(QStringLiteral("insert into tb_word (id, oText, tText, ciXing, glText) values (?,?,?,?,?)"),
        {NewRecordId(), o, t, ciXing, gl});
}

QWidget* NoteFixture::openContextMenu(QWidget* control)
{
    // The control's centre, in its own coordinates for the event position and in screen
    // coordinates for the global one.
    const QPoint at = control->rect().center();
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
    // sendEvent delivers the event at once, so a menu the handler opens with popup() is already
    // the active popup when this returns.
    QApplication::sendEvent(control, &asked);
    return QApplication::activePopupWidget();
}
