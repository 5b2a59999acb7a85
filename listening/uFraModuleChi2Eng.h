#pragma once

#include "core/uFraModuleBase.h"
#include "listening/uStoredListGrid.h"

#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class TColumnFitter;
class TMemoPopupDelegate;
class TRowButtonsDelegate;

// The quick-dictation module: the pupil types a Chinese-to-English list, one
// item per line, under a title; it is dictated live, rendered to an MP3 file
// (and mailed), and stored in tb_QuickChi2Eng and loaded back from there.
class TSpeechBar;
class TfraModuleChi2Eng : public TfraModuleBase {
    Q_OBJECT
public:
    explicit TfraModuleChi2Eng(QWidget* parent = nullptr);

    void InitModuleLayout() override;
    // Reloads the list: isql, or every stored list newest first when empty.
    void GetData(const QString& isql);
    // Puts the receiver and sender of the mail settings into the toolbar.
    void ShowEmailAddresses();
    // Writes the layout store (the main window does so at exit).
    void StoreLayout();
    // How "听写" starts the live dictation of the lines (a thread on the
    // shared voice unless a test puts something else in its place).
    void setLiveDictation(std::function<void(const QStringList&)> start);

    // The lines of the input editor; none when it is empty.
    QStringList InputLines() const;

    QAction* actSpeech_Dictate;
    QAction* actSpeech_CreateMp3;
    QAction* actSpeech_CreateMp3Email;
    QAction* actSpeech_Stop;
    QAction* actSpeech_PauseResume;
    QAction* actInput_Save;
    QAction* actInput_Update;
    QAction* actInput_Export;
    QAction* actInput_Clear;
    QAction* actList_Open;
    QAction* actList_Append;
    QAction* actList_Del;
    QAction* actEmail_Set;
    QLineEdit* baritemEmailRec;
    QLineEdit* baritemEmailSend;

    QTabWidget* pcInput;
    QLineEdit* txtEdtTitle;
    QTextEdit* richEdtInput;
    QSplitter* split1;
    QGroupBox* grpDes;
    QComboBox* cbbVoice;
    QSpinBox* spinEdtRepeat;
    QSpinBox* spinEdtWait;
    QSpinBox* spinEdtRate;
    QTextEdit* richEdtDescriptionQuick;
    QGroupBox* grpList;
    QTableView* tbViewList;
    TRowButtonsDelegate* listButtons;
    TMemoPopupDelegate* contentPopup;
    TColumnFitter* columnFitter;

    TSpeechBar* speechBar;

    void actSpeech_DictateExecute(QAction* action);
    void actInput_ClearExecute(QAction* action);
    void actList_OpenExecute();
    void actList_AppendExecute();
    void actList_DelExecute();
    void actEmail_SetExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the panes to the width: the stored or default proportions, with
    // the list never narrower than its columns need.
    void fitPanes();
    void SaveAsNewRecord();
    void UpdateCurrentRecord();
    void appendLines(const QString& content);
    void loadHelpText();

    TStoredListGrid m_grid;
    int m_storedPanes[2] = {0, 0}; // pcInput, grpDes
    bool m_panesPlaced = false;
    bool m_fitQueued = false;
    std::function<void(const QStringList&)> m_liveDictation;
};
