#pragma once

#include "platform/richtext/RichEditor.h"
#include "questionbank/uRveFindDialog.h"

#include <QColor>
#include <QTextCharFormat>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TActionList;

// The standard rich-text actions of a window, all working on one editor at a
// time, the current one: undo, redo, find, replace, text and background
// colour, the four alignments, symbols, bold, italic, underline and
// strike-out. With no editor they are disabled.
class TRveActions : public QObject {
    Q_OBJECT
public:
    // The actions are added to `list`; dialogs open over `dialogParent`.
    TRveActions(TActionList* list, QWidget* dialogParent);
    ~TRveActions() override;

    void setEditor(RichEditor* editor);
    RichEditor* editor() const { return m_editor; }

    QAction* rvActUndo1;
    QAction* rvActRedo1;
    QAction* rvActFind1;
    QAction* rvActReplace1;
    QAction* rvActFontColor1;
    QAction* rvactFontBackColor1;
    QAction* rvActAlignLeft1;
    QAction* rvactAlignRight1;
    QAction* rvActAlignCenter1;
    QAction* rvActAlignJustify1;
    QAction* rvactInsertSymbol1;
    QAction* rvActFontBold1;
    QAction* rvActFontItalic1;
    QAction* rvActFontUnderline1;
    QAction* rvActFontStrikeout1;

    // The choosers of colours and symbols; an invalid colour or an empty
    // text means cancelled. Tests replace them.
    std::function<QColor(const QColor& initial, const QString& title)> chooseColour;
    std::function<QString()> chooseSymbol;

    // The find or replace window while it is open.
    TfrmRveFind* findWindow() const { return m_find; }

private:
    void updateStates();
    void mergeFormat(const std::function<void(QTextCharFormat&)>& change);
    void setAlignment(Qt::Alignment alignment);
    void showFind(bool replace);

    QPointer<RichEditor> m_editor;
    QWidget* m_dialogParent;
    QPointer<TfrmRveFind> m_find;
    QList<QMetaObject::Connection> m_connections;
};
