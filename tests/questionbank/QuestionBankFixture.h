#pragma once

#include "tests/support/FakeDialogs.h"
#include "tests/support/TempAppPath.h"

#include <QApplication>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TfraBankList;
class TfraModuleQuestionBank;

// Records the default text offered by each input box as well.
class RecordingDialogs : public FakeDialogs {
public:
    QStringList inputDefaults;
    QStringList inputCaptions;
    bool inputBox(const QString& caption, const QString& prompt, QString& text) override
    {
        inputCaptions.append(caption);
        inputDefaults.append(text);
        return FakeDialogs::inputBox(caption, prompt, text);
    }
};

// A program folder with the real encrypted database, the en_US dictionaries
// in custom/ as the installation puts them, and a data module over them.
class QuestionBankFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the program's connection.
    static void exec(const QString& sql, const QVariantList& params = {});
    static QVariant scalar(const QString& sql, const QVariantList& params = {});

    TempAppPath appPath;
    RecordingDialogs dialogs;
};

// Answers the next modal dialog of type T once the event loop runs.
template <typename T>
void whenModal(std::function<void(T*)> answer)
{
    QTimer::singleShot(0, [answer] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

// The bank module set up as the main window does it, loaded and shown.
std::unique_ptr<TfraModuleQuestionBank> OpenBankModule();
// Ticks the listed question with that id.
void TickQuestion(TfraBankList* list, const QString& id);

inline constexpr char DefaultCategoryId[] = "20141229205825551E56C34978B1A4";
inline constexpr char DefaultDirectoryId[] = "2014122920582694337632E88512C4";
