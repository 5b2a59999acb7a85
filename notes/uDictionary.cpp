/*
 * Builds the 小字典 dialog and writes its results. actFindExecute runs DictionaryLookup on the search
 * text and writes sections into rvResult. Each entry's word is a jump tagged by its section,
 * followed by a speaker hot spot named by the word. Clicking a word loads it from the word bank
 * into rveAttach, highlighted by its link. Clicking a speaker reads the word through SharedVoice.
 * SetDictionaryStyles is applied again whenever an editor gets a new document or new content.
 */
#include "notes/uDictionary.h"

#include "core/uDMMain.h"
#include "core/uGuard.h"
#include "core/uRvePublic.h"
#include "notes/uCLS_Word.h"
#include "notes/uNoteDialogShared.h"
#include "notes/uNoteItem.h"
#include "notes/uRvePaper.h"
#include "notes/uWordBank.h"
#include "platform/richtext/RichEditor.h"
#include "platform/speech/SpVoice.h"
#include "platform/speech/SpeechFlags.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QImage speakerImage()
{
    // The style's 16×16 media-volume icon serves as the speaker image.
    return QApplication::style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16).toImage();
}

// One numbered line: the word as a jump, the two texts, and the speaker.
void addEntry(RtDocument* doc, int n, const TDictEntry& entry, const char* tag, bool speaker)
{
    doc->addText(QStringLiteral("%1.  ").arg(n), 0, 0);
    // The word carries the section's tag, which rvResultJump tests, and its text is what
    // rvResultJump loads from the bank.
    doc->addText(entry.OText, 5, RtDocument::Continue, QString::fromLatin1(tag));
    doc->addText(QStringLiteral("    %1    %2    ").arg(entry.Second, entry.Third), 0);
    if (speaker)
        doc->addHotSpot(speakerImage(), entry.OText, QString::fromLatin1(TfrmDictionary::SpeakerTag));
}

void addSection(RtDocument* doc, const QString& heading, const QList<TDictEntry>& entries, const char* tag,
    bool speaker, bool always)
{
    // With always set, the heading is written even when there are no entries. Numbering starts
    // again at 1 in each section.
    if (entries.isEmpty() && !always)
        return;
    doc->addText(heading, 0, 0);
    int n = 0;
    for (const TDictEntry& entry : entries)
        addEntry(doc, ++n, entry, tag, speaker);
}

} // namespace

void SetDictionaryStyles(RichEditor* rve)
{
    RtDocument* doc = rve->rtDocument();
    const QStringList arial{QStringLiteral("Arial")};
    // Only styles 0, 4 and 5 are changed, and 5 is the style addEntry gives the word.
    for (int no : {0, 4, 5}) {
        RtTextStyle style = doc->styles().textStyle(no);
        style.look.setFontFamilies(arial);
        style.look.setFontPointSize(12);
        doc->setTextStyle(no, style);
    }
    SetDetailParaStyle(rve);
}

void ShowDictionaryResult(RtDocument* doc, const TDictResult& result)
{
    // Only the bank section is written when empty, and the past forms get no speaker.
    addSection(doc, QStringLiteral("词库内容："), result.Bank, TfrmDictionary::BankTag, true, true);
    addSection(doc, QStringLiteral("笔记中单词内容："), result.NoteWords, TfrmDictionary::OtherTag, true, false);
    addSection(doc, QStringLiteral("过去式、过去分词："), result.Past, TfrmDictionary::OtherTag, false, false);
}

TfrmDictionary::TfrmDictionary(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmDictionary"));
    setWindowTitle(QStringLiteral("小字典"));
    resize(721, 486);

    actFind = new QAction(QStringLiteral("查找"), this);
    actFind->setObjectName(QStringLiteral("actFind"));
    btnEdtFind = new QLineEdit(this);
    btnEdtFind->setObjectName(QStringLiteral("btnEdtFind"));
    btnEdtFind->setAccessibleName(QStringLiteral("查找单词"));
    AddSearchButton(btnEdtFind, actFind);

    rvResult = new RichEditor(this);
    rvResult->setObjectName(QStringLiteral("rvResult"));
    rvResult->setAccessibleName(QStringLiteral("查找结果"));
    rvResult->setReadOnly(true);
    rveAttach = new RichEditor(this);
    rveAttach->setObjectName(QStringLiteral("rveAttach"));
    rveAttach->setAccessibleName(QStringLiteral("详细内容"));
    rveAttach->setReadOnly(true);
    for (RichEditor* rve : {rvResult, rveAttach}) {
        UseActiveBorderPaper(rve);
        SetDictionaryStyles(rve);
    }
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(rvResult);
    split->addWidget(rveAttach);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btnEdtFind);
    layout->addWidget(split, 1);

    ConnectGuarded(actFind, &QAction::triggered, this, [this](bool) { actFindExecute(); });
    ConnectGuarded(rvResult, &RichEditor::jumpClicked, this, [this](const RtItem& item) { rvResultJump(item); });

    btnEdtFind->clear();
    btnEdtFind->setFocus();
    SetSpeechVoice(1);
}

void TfrmDictionary::actFindExecute()
{
    const QString s = btnEdtFind->text().trimmed();
    if (s.isEmpty())
        return;
    const TDictResult result = DictionaryLookup(s);
    // Both editors get a new document with the dictionary styles. The detail pane is emptied, so
    // it never shows a word from an earlier search.
    rveAttach->newDocument();
    SetDictionaryStyles(rveAttach);
    rveAttach->setReadOnly(true);
    rvResult->newDocument();
    SetDictionaryStyles(rvResult);
    ShowDictionaryResult(rvResult->rtDocument(), result);
    rvResult->setTextCursor(QTextCursor(rvResult->rtDocument()));
}

void TfrmDictionary::rvResultJump(const RtItem& item)
{
    if (item.tag == QLatin1String(BankTag) || item.tag == QLatin1String(OtherTag)) {
        TMyWord word;
        // A word missing from the bank leaves the detail pane unchanged.
        if (!word.Load4Word(item.text, wsWordBank))
            return;
        word.ShowAllContent(rveAttach);
        // Styles are set again after ShowAllContent has written the content, and then the word's
        // link text is highlighted in it.
        SetDictionaryStyles(rveAttach);
        HighlightTexts({word.GLText}, rveAttach);
    } else if (item.tag == QLatin1String(SpeakerTag)) {
        // Without a voice, a speaker click does nothing. Speech runs asynchronously and the text
        // is not parsed as XML.
        if (SharedVoice)
            SharedVoice->Speak(item.name, SVSFlagsAsync | SVSFIsNotXML);
    }
}

void TfrmDictionary::keyPressEvent(QKeyEvent* event)
{
    // Esc rejects at once, whichever child has focus.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter belongs to the search box, not to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
