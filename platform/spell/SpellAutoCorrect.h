#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTextDocument;
class SpellChecker;

// Correction as the pupil types, for a misspelled word only, and only when the
// result is spelled right: a word typed with Caps Lock on (cAPS) is turned
// round, TWo INitial CApitals lose the second one, and a word with exactly
// one suggestion takes it. Returns the word unchanged otherwise.
QString AutoCorrectWord(const SpellChecker& checker, const QString& word);

// Watches a document and corrects the word that a typed space, punctuation
// mark or line break has just ended. Each correction is an editing step of
// its own, so one undo brings back what was typed.
class SpellAutoCorrector : public QObject {
    Q_OBJECT
public:
    SpellAutoCorrector(SpellChecker* checker, QTextDocument* document);

private:
    void contentsChange(int position, int removed, int added);

    QPointer<SpellChecker> m_checker;
    QTextDocument* m_document;
    bool m_correcting = false;
};
