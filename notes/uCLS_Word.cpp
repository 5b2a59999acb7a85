/*
 * Maps a word row onto TMyWord and builds its detail view. Words are read from tb_noteWord or from
 * the word bank tb_word, and written back by their English text. They relate to other items
 * through the single link GLText, which relation() hands to the TMyRelatedItem base together with
 * the text. ShowAllContent reloads the word from the bank and adds its past forms from tb_past. It
 * then either replaces the editor's content or stacks a new view on top.
 */
#include "notes/uCLS_Word.h"

#include "core/uWinPublic.h"
#include "platform/db/Dataset.h"
#include "platform/richtext/RichEditor.h"

#include <QTextCursor>

namespace {

// Only the word queries use {G}, and only TMyWord::relation() fills the first member of the
// relation with a link.
constexpr char RelWordSql[] =
    "select oText,tText,ciXing from tb_noteWord where glText={G} and oText<>{O} "
    "group by oText,tText,ciXing order by oText";
constexpr char RelPhraseSql[] =
    "select oText,tText from tb_notePhrase where glText={G} or glText1={G} group by oText,tText order by oText";
constexpr char RelSentenceSql[] =
    "select oText,tText from tb_noteSentence where glText1={G} or glText2={G} or glText3={G} "
    "or (gltext1 in (select b.oText from tb_notePhrase b where b.gltext={G})) "
    "or (gltext2 in (select b.oText from tb_notePhrase b where b.gltext={G})) "
    "or (gltext3 in (select b.oText from tb_notePhrase b where b.gltext={G})) "
    "group by oText,tText order by oText";

} // namespace

const char* const TMyWord::RelSql[3] = {RelWordSql, RelPhraseSql, RelSentenceSql};

TMyWord::TMyWord(SqlConnection* connection)
    : TMyRelatedItem(connection)
{
}

bool TMyWord::Load4DT(const Dataset& dt)
{
    if (dt.isEmpty())
        return false;
    loadCommon(dt);
    CiXing = dt.text(QStringLiteral("ciXing"));
    GLText = dt.text(QStringLiteral("glText"));
    return true;
}

bool TMyWord::Load4Word(const QString& txt, int fCiKu)
{
    const QString table = fCiKu == wsWordBank ? QStringLiteral("tb_word") : QStringLiteral("tb_noteWord");
    std::unique_ptr<Dataset> q = firstWithText(table, txt);
    if (q->isEmpty())
        return false;
    OText = txt;
    TText = q->text(QStringLiteral("tText"));
    CiXing = q->text(QStringLiteral("ciXing"));
    GLText = q->text(QStringLiteral("glText"));
    // An empty link falls back to the word, so a word with no link still matches items linked to
    // its own text. For example, "go" with no link matches phrases whose glText is "go".
    if (GLText.isEmpty())
        GLText = OText;
    return true;
}

void TMyWord::Update2DT(Dataset& dt) const
{
    // Located by English text rather than Id, so saving a word already in the dataset updates that
    // row instead of adding another. oText is set only on a new row.
    const bool found = dt.locate(QStringLiteral("oText"), OText);
    editOrAppend(dt, found);
    if (!found)
        dt.setValue(QStringLiteral("oText"), OText);
    dt.setValue(QStringLiteral("tText"), TText);
    dt.setValue(QStringLiteral("glText"), GLText);
    dt.setValue(QStringLiteral("ciXing"), CiXing);
    dt.post();
}

TRelationQuery TMyWord::relation() const
{
    return {GLText, OText, {}};
}

QString TMyWord::GetAnnexStr() const
{
    std::unique_ptr<Dataset> q = open(QStringLiteral("select * from tb_past where oText = ? order by rowid limit 1"), {OText});
    if (q->isEmpty())
        return {};
    return QStringLiteral("过去式与过去分词：%1  %2  %3").arg(OText, q->text(QStringLiteral("p1Text")), q->text(QStringLiteral("p2Text")));
}

QStringList TMyWord::GetChangedItems() const
{
    QStringList items{OText};
    std::unique_ptr<Dataset> q = open(QStringLiteral("select cText from tb_wordChange where oText = ? order by rowid"), {OText});
    for (q->first(); !q->eof(); q->next())
        items.append(q->text(QStringLiteral("cText")));
    return items;
}

void TMyWord::ShowAllContent(RichEditor* rve, bool clearOld)
{
    if (OText.trimmed().isEmpty())
        return;
    // Reloads from the bank even when the word came from a note. This overwrites TText, CiXing and
    // GLText of this object with the bank's values.
    if (!Load4Word(OText, wsWordBank)) {
        ShowWarning(QStringLiteral("词库中不存在“%1”").arg(OText));
        if (clearOld)
            rve->setReadOnly(true);
        return;
    }
    rve->setReadOnly(false);
    SetDetailParaStyle(rve);

    QString first = QStringLiteral("%1    %2    %3").arg(OText, CiXing, TText);
    const QString annex = GetAnnexStr();
    if (!annex.isEmpty())
        first += QStringLiteral("    ") + annex;
    const QStringList lines = detailLines(first);

    if (clearOld) {
        ShowDetailLines(rve, lines);
        return;
    }
    // Stacking builds the new lines in a separate document with the editor's styles, ending in a
    // red dotted break. It inserts them before paragraph 0 and sets the cursor to the start, so
    // the newest view comes first.
    RtDocument* doc = rve->rtDocument();
    RtDocument view;
    view.setStyles(doc->styles());
    for (const QString& line : lines)
        view.addText(line, 0, 0);
    view.addBreak(QColor(255, 0, 0), 1, Qt::DotLine);
    doc->insertParagraphs(0, view);
    rve->setTextCursor(QTextCursor(doc));
}
