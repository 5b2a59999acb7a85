#include "notes/uCLS_Sentence.h"

#include "platform/db/Dataset.h"

namespace {

constexpr char RelWordSql[] =
    "select oText,tText,ciXing from tb_noteWord where glText in ({L}) group by oText,tText,ciXing  order by oText";
constexpr char RelPhraseSql[] =
    "select oText,tText from tb_notePhrase where oText in ({L}) or GLText in ({L}) or GLText1 in ({L}) "
    "group by oText,tText order by oText";
constexpr char RelSentenceSql[] =
    "select oText,tText from tb_noteSentence where (glText1 in({L}) or glText2 in ({L}) or glText3 in ({L})) "
    "and(oText<>{O}) group by oText,tText order by oText";

} // namespace

TMySentence::TMySentence(SqlConnection* connection)
    : TMyNoteItem(connection)
{
}

bool TMySentence::Load4DT(const Dataset& dt)
{
    if (dt.isEmpty())
        return false;
    loadCommon(dt);
    GLText1 = dt.text(QStringLiteral("glText1"));
    GLText2 = dt.text(QStringLiteral("glText2"));
    GLText3 = dt.text(QStringLiteral("glText3"));
    return true;
}

bool TMySentence::Load4Sentence(const QString& txt)
{
    std::unique_ptr<Dataset> q = open(QStringLiteral("select * from tb_noteSentence where oText = ? order by rowid limit 1"), {txt});
    if (q->isEmpty())
        return false;
    OText = txt;
    TText = q->text(QStringLiteral("tText"));
    GLText1 = q->text(QStringLiteral("glText1"));
    GLText2 = q->text(QStringLiteral("glText2"));
    GLText3 = q->text(QStringLiteral("glText3"));
    return true;
}

void TMySentence::Update2DT(Dataset& dt) const
{
    if (dt.locate(QStringLiteral("id"), Id)) {
        dt.edit();
    } else {
        dt.append();
        dt.setValue(QStringLiteral("id"), Id);
        dt.setValue(QStringLiteral("noteId"), NoteId);
        dt.setValue(QStringLiteral("level"), 1);
    }
    dt.setValue(QStringLiteral("oText"), OText);
    dt.setValue(QStringLiteral("tText"), TText);
    dt.setValue(QStringLiteral("glText1"), GLText1);
    dt.setValue(QStringLiteral("glText2"), GLText2);
    dt.setValue(QStringLiteral("glText3"), GLText3);
    dt.post();
}

QStringList TMySentence::GetGLTextContent() const
{
    QStringList links;
    for (const QString& link : {GLText1, GLText2, GLText3}) {
        if (!link.isEmpty())
            links.append(link);
    }
    return links;
}

TRelationQuery TMySentence::relation() const
{
    return {QString(), OText, GetGLTextContent()};
}

std::unique_ptr<Dataset> TMySentence::GetRelWordDT() const
{
    return openRelation(RelWordSql, relation());
}

std::unique_ptr<Dataset> TMySentence::GetRelPhraseDT() const
{
    return openRelation(RelPhraseSql, relation());
}

std::unique_ptr<Dataset> TMySentence::GetRelSentenceDT() const
{
    return openRelation(RelSentenceSql, relation());
}

QStringList TMySentence::GetAttachWordItems() const
{
    return DetailWordLines(*GetRelWordDT());
}

QStringList TMySentence::GetAttachPhraseItems() const
{
    return DetailPhraseLines(*GetRelPhraseDT());
}

QStringList TMySentence::GetAttachSentenceItems() const
{
    return DetailSentenceLines(*GetRelSentenceDT());
}

void TMySentence::ShowAllContent(RichEditor* rve) const
{
    ShowDetailLines(rve, QStringList{QStringLiteral("%1    %2").arg(OText, TText)} + GetAttachWordItems()
            + GetAttachPhraseItems() + GetAttachSentenceItems());
}
