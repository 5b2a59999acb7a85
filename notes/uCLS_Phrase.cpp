/*
 * Maps one tb_notePhrase row onto TMyPhrase. Load4DT reads a dataset's current row, Load4Phrase
 * copies the first phrase with a given text, and Update2DT writes the fields back by Id. The three
 * related-item queries sit in RelSql in word, phrase, sentence order. They and relation() serve
 * the TMyRelatedItem base, which reaches them as a friend. The phrase's two links are its only
 * keys into the other tables.
 */
#include "notes/uCLS_Phrase.h"

#include "platform/db/Dataset.h"

namespace {

constexpr char RelWordSql[] =
    "select oText,tText,ciXing from tb_noteWord where glText in ({L}) or oText in ({L}) "
    "group by oText,tText,ciXing order by oText";
// oText<>{O} keeps the phrase itself out of its own related phrases.
constexpr char RelPhraseSql[] =
    "select oText,tText from tb_notePhrase where ((glText in ({L}))or(glText1 in ({L}))) and (oText<>{O}) "
    "group by oText,tText order by oText";
constexpr char RelSentenceSql[] =
    "select oText,tText from tb_noteSentence where "
    "(glText1 in (select oText from tb_notePhrase where glText in ({L}) or glText1 in ({L}))) "
    "or (glText2 in (select oText from tb_notePhrase where glText in ({L}) or glText1 in ({L}))) "
    "or (glText3 in (select oText from tb_notePhrase where glText in ({L}) or glText1 in ({L}))) "
    "or (glText1 in ({L})) or (glText2 in ({L})) or (glText3 in ({L})) "
    "group by oText,tText order by oText";

} // namespace

const char* const TMyPhrase::RelSql[3] = {RelWordSql, RelPhraseSql, RelSentenceSql};

TMyPhrase::TMyPhrase(SqlConnection* connection)
    : TMyRelatedItem(connection)
{
}

bool TMyPhrase::Load4DT(const Dataset& dt)
{
    if (dt.isEmpty())
        return false;
    loadCommon(dt);
    GLText = dt.text(QStringLiteral("glText"));
    GLText1 = dt.text(QStringLiteral("glText1"));
    return true;
}

bool TMyPhrase::Load4Phrase(const QString& txt)
{
    std::unique_ptr<Dataset> q = firstWithText(QStringLiteral("tb_notePhrase"), txt);
    if (q->isEmpty())
        return false;
    OText = txt;
    TText = q->text(QStringLiteral("tText"));
    GLText = q->text(QStringLiteral("glText"));
    GLText1 = q->text(QStringLiteral("glText1"));
    // Level is read here, but Update2DT never writes it back.
    Level = q->value(QStringLiteral("level")).toInt();
    return true;
}

void TMyPhrase::Update2DT(Dataset& dt) const
{
    // Rows are matched by Id, not by text, so phrases with equal text can stay in separate rows.
    editOrAppend(dt, dt.locate(QStringLiteral("id"), Id));
    dt.setValue(QStringLiteral("oText"), OText);
    dt.setValue(QStringLiteral("tText"), TText);
    dt.setValue(QStringLiteral("glText"), GLText);
    dt.setValue(QStringLiteral("glText1"), GLText1);
    dt.post();
}

QStringList TMyPhrase::GetGLTextContent() const
{
    QStringList links;
    // Both links are trimmed before the empty test, so a link of only spaces counts as absent. For
    // example, GLText " go " and GLText1 "" give ["go"].
    for (const QString& link : {GLText.trimmed(), GLText1.trimmed()}) {
        if (!link.isEmpty())
            links.append(link);
    }
    return links;
}

TRelationQuery TMyPhrase::relation() const
{
    // The first member stays empty for a phrase. Only the own text and the link list are given,
    // and the list is empty when neither link has text.
    return {QString(), OText, GetGLTextContent()};
}

void TMyPhrase::ShowAllContent(RichEditor* rve) const
{
    ShowDetailLines(rve, detailLines(QStringLiteral("%1    %2").arg(OText, TText)));
}
