#pragma once

#include "questionbank/uPictureModel.h"

#include <QColor>
#include <QWidget>

class QButtonGroup;
class QPlainTextEdit;
class QSplitter;
class TPictureView;

// One picture of a document while the picture editor edits it: the picture
// view with its tools, whitening, thickening and recognition, and the panel of
// recognised text with its save option. Remembers where the picture came from
// so that the editor can write it back.
class TfraImageItem : public QWidget {
    Q_OBJECT
public:
    explicit TfraImageItem(QWidget* AOwner = nullptr);

    void InitImageItemLayout();
    void LoadImage(const QImage& gr);

    TPictureModel* model() const { return m_model; }
    TPictureView* imgItem() const { return m_view; }
    QPlainTextEdit* richEdtResult = nullptr;
    QWidget* pnlOCR = nullptr;

    // The tools (see TPictureModel for what each does to the picture).
    void ImgMergeAll() { m_model->Flatten(); }
    void ClearAll() { m_model->ClearAll(); }
    void ClearEraser() { m_model->RemoveBrush(); }
    void Eraser(int ew) { m_model->ArmEraser(ew); }
    void Crop() { m_model->CropTool(); }
    void Draw_Line();
    void Draw_Rectangle() { m_model->ArmBox(); }
    void Draw_Text();
    void SelRegion() { m_model->SelRegion(); }
    void Obj_Sel() { m_model->ObjSel(); }
    void Obj_Del();
    void ObjCopy();
    void ObjPaste();
    void PastePic();
    void ObjTextAdd(int fs, const QString& txt);
    void ChangeFont();
    void ChangeLineColor();
    void ChangeLineWidth();
    void ChangeBrightness(int Value) { m_model->ChangeBrightness(Value); }
    void ChangeContrast(int Value) { m_model->ChangeContrast(Value); }
    void Rotate();
    void zoom(double rate);
    double Zoom() const;
    void Undo() { m_model->Undo(); }
    void Redo() { m_model->Redo(); }
    void SaveAs();

    void PiaoBai();
    void SetM_PiaoBai_Sel_State();
    // Shows the picture at 100 % (without OnZoom) and whitens it from the snapshot.
    void M_PiaoBai(int Gray);
    void BoldFont() { m_model->ThickenStrokes(); }
    // Recognises the selection or the whole picture and appends the text.
    void OCR(const QString& LangName);
    void ClearOcr();
    void ClearOcrFormat();
    void FindOcrText(bool replace);

    // The edited picture for the document: brush removed, flattened.
    QImage GetItemGraphic();

    bool Ocred() const { return FOcred; }
    QString OcrResult() const;
    int UpdateType() const;
    void setUpdateType(int t);
    TOTState State() const { return m_model->State(); }

    QString PicName;
    int ItemNo = 0;
    int RveTag = 0;
    QString RvTag;
    QColor PenColor = QColor(139, 0, 0);

signals:
    void OnZoom(double zoom);
    void OnEditOCRText(int istate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPictureModel* m_model;
    TPictureView* m_view;
    QSplitter* split1;
    QButtonGroup* baritemSaveOption;
    bool FOcred = false;
};

// The font of the picture editor's windows: 宋体, 16 pixels.
QFont EditorFont();

// TColor-style integer (0x00BBGGRR) of the settings to a colour and back.
QColor ColorFromTColor(int c);
int TColorFromColor(const QColor& c);
