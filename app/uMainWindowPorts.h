#pragma once

#include "app/uShortcutRouter.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

// What the main window needs of the modules and services that other folders
// build. Each is attached to the window once it exists; until then the
// window's part that uses it does nothing.

// A question page of the question input module.
class QuestionItemPort {
public:
    virtual ~QuestionItemPort() = default;
    virtual void LoadData(const QString& id) = 0;
};

// The question input module.
class QuestionInputPort {
public:
    virtual ~QuestionInputPort() = default;
    // Question pages the module holds.
    virtual int questionCount() const = 0;
    // True when the question is open; its page then comes to the front.
    virtual bool FindItem(const QString& id) = 0;
    // A new empty question page (owned by the module).
    virtual QuestionItemPort* CreateQuestion() = 0;
    // Runs one of the module's actions ShortcutAction::InputNew .. InputReplace.
    virtual void runAction(ShortcutAction action) = 0;
};

// The note manager.
class NoteManagerPort {
public:
    virtual ~NoteManagerPort() = default;
    virtual void HideHelp() = 0;
};

// The global capture hot keys.
class CaptureHotKeysPort {
public:
    virtual ~CaptureHotKeysPort() = default;
    virtual void MyHotKeysRegister() = 0;
    virtual void MyHotKeysUnregister() = 0;
    // False where the desktop has no global hot keys: switching them off and
    // on then goes without the alerts.
    virtual bool available() const { return true; }
};

// The capture window and the module that takes its pictures.
struct CaptureCommands {
    // Shows the capture window modally: the selected picture, or a null
    // picture when cancelled.
    std::function<QImage()> captureScreen;
    // The question input module's CaptureBMP (target 0 new question, 1 the
    // current one, 2 its answer, 3 its annex).
    std::function<void(const QImage& bitmap, int target)> CaptureBMP;
};

// Commands of the tiles carried out by windows and operations of other
// folders. Each dialog command creates its window with the given owner, shows
// it modally and frees it.
struct TileCommands {
    std::function<void(QWidget* owner)> editBasicWords; // TfrmEditBasicWords
    std::function<void(QWidget* owner)> dictionary;     // TfrmDictionary
    std::function<void(QWidget* owner)> sysParams;      // TfrmSysParams on its first tab
    std::function<void()> customHotKey;                 // the hot-key dialog with the keys off meanwhile
    std::function<void()> backup;                       // DoBackup with an empty file name
    std::function<void()> restore;                      // DoRestore
};
