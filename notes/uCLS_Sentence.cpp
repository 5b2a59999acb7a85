/*
 * Maps one tb_noteSentence row onto TMySentence, with its three test points, in the same pattern
 * as the phrase class. A sentence loads from a dataset row or from the first sentence with equal
 * text, and it is written back by Id. RelSql and relation() are handed to the TMyRelatedItem base.
 * The test points are the sentence's only keys into the word, phrase and sentence tables.
 */
#include "notes/uCLS_Sentence.h"

#include "platform/db/Dataset.h"

namespace {

constexpr char RelWordSql[] =
    "select oText,tText,ciXing from tb_noteWord where glText in ({L}) group by oText,tText,ciXing  order by oText";
constexpr char RelPhraseSql[] =
    "select oText,tText from tb_notePhrase where oText in ({L}) or GLText in ({L}) or GLText1 in ({L}) "
    "group by oText,tText order by oText";
// oText<>{O} keeps the sentence itself out of its related sentences.
constexpr char RelSentenceSql[] =
    "select oText,tText from tb_noteSentence where (glText1 in({L}) or glText2 in ({L}) or glText3 in ({L})) "
    "and(oText<>{O}) group by oText,tText order by oText";

} // namespace

const char* const TMySentence::RelSql[3] = {RelWordSql, RelPhraseSql, RelSentenceSql};

TMySentence::TMySentence(SqlConnection* connection)
    : TMyRelatedItem(connection)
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
    std::unique_ptr<Dataset> q = firstWithText(QStringLiteral("tb_noteSentence"), txt);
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
    // Matched by Id rather than text, so two sentences with equal text stay separate rows.
    editOrAppend(dt, dt.locate(QStringLiteral("id"), Id));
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
    // Unlike the phrase links, test points are not trimmed. A test point of only spaces is kept
    // and matched as it stands.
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

void TMySentence::ShowAllContent(RichEditor* rve) const
{
    ShowDetailLines(rve, detailLines(QStringLiteral("%1    %2").arg(OText, TText)));
}
