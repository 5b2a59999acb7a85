#pragma once

#include <QDialog>

class QAction;
class QLineEdit;
class RichEditor;
class RtDocument;
struct RtItem;
struct TDictResult;

// "小字典": a prefix search over the word bank and the words of all notes and
// a search of the past-tense table, with jumps to a word's bank entry and a
// speaker beside each word that reads it aloud.
class TfrmDictionary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDictionary(QWidget* parent = nullptr);

    QLineEdit* btnEdtFind;
    RichEditor* rvResult;
    RichEditor* rveAttach;
    QAction* actFind;

    // Searches the trimmed text of the search box; an empty text does nothing.
    void actFindExecute();
    // Tags "01" and "02" show the bank entry of the word, "3" speaks it.
    void rvResultJump(const RtItem& item);

    // Jump tags.
    static constexpr const char* BankTag = "01";
    static constexpr const char* OtherTag = "02";
    static constexpr const char* SpeakerTag = "3";

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Writes the search result: the heading "词库内容：" with the bank words, then
// the note words and the past forms under their headings when there are any.
void ShowDictionaryResult(RtDocument* doc, const TDictResult& result);
// The dictionary's look: Arial 12 pt text and green underlined jumps, also
// for what the editor already shows; paragraphs indented, 160 % apart.
void SetDictionaryStyles(RichEditor* rve);
