#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QWidget;
class RichEditor;
class TfraImageItem;

enum TEditState { esNormal, esEdit };

// The picture editor: every top-level picture of one document on a tab of its
// own, the tools beside the tabs, and writing the pictures (and recognised
// text) back into the document.
class TfrmEditImages : public QDialog {
    Q_OBJECT
public:
    // Tags of the tool actions.
    enum Tool {
        PiaoBaiAll, DrawRect, Eraser, Crop, DrawLine, DrawText, Rotate, Ocr, PiaoBaiSel_M, Zoom100,
        ChangeImageSize, ChangeAllImageSize, Sel, Copy, Paste, Undo, Redo, ObjSel, ObjDel, PiaoBaiCur,
        BoldFont, OcrAll, ToolCount
    };

    explicit TfrmEditImages(QWidget* owner = nullptr);

    void LoadImages4Rve(RichEditor* rve);
    void SaveImages2Rve(RichEditor* rve);
    void InitLayout();
    TfraImageItem* CurItem() const;
    TfraImageItem* Item(int tab) const;
    int ItemCount() const;

    // Runs the tool action with that tag on the current picture.
    void RunTool(int tag);
    void WhitenAllImages();
    void OcrAllImages();
    void ResizeImage(TfraImageItem* item, int percent = 0);
    void ResizeAllImages();
    void PasteFromClipboard();
    // Asks, then removes the tab; true when removed.
    bool CloseTab(int index);

    TEditState mystate = esNormal;
    RichEditor* iRve = nullptr;

    QTabWidget* pcImages;
    QWidget* loCtrlTool;
    QCheckBox* baritemLefthand;
    QSlider* trackPiaoBai_M;
    QSlider* trackBrightness;
    QSlider* trackContrast;
    QSpinBox* spinEdtZoom;
    QSpinBox* spinEdtFontSize;
    QSpinBox* spinEdtEraserW;
    QSpinBox* spinEdtLineW;
    QPushButton* colorEdtLine;
    QPushButton* toolButton(int tag) const { return m_toolButtons[tag]; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildToolPanel();
    void applyLeftHand(bool left);
    void addItem(TfraImageItem* item);
    void ZoomChanged(double zoom);
    void setPenColor(const QColor& c);
    void save();

    QPushButton* m_toolButtons[ToolCount] = {};
    QWidget* m_body;
};

// Opens the editor modally on the pictures of `rve`.
void ShowEditImages(QWidget* owner, RichEditor* rve);
