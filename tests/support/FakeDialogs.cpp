/*
 * Stands in for the dialog service in tests: each call records its arguments in a public list and
 * takes its answer from a queue the test filled, falling back to a default when the queue is
 * empty. The object passes itself to setDialogs when built and passes nullptr when destroyed.
 */
#include "tests/support/FakeDialogs.h"

FakeDialogs::FakeDialogs()
{
    setDialogs(this);
}

FakeDialogs::~FakeDialogs()
{
    setDialogs(nullptr);
}

int FakeDialogs::messageBox(const QString& title, const QString& text, Icon icon, bool yesNo)
{
    messages.append({title, text, icon, yesNo});
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    return yesNo ? mrYes : mrOk;
}

bool FakeDialogs::inputBox(const QString& caption, const QString& prompt, QString& text)
{
    inputPrompts.append(prompt);
    if (inputAnswers.isEmpty())
        return false;
    const QString answer = inputAnswers.takeFirst();
    // A null string in the queue means cancel; an empty but non-null string returns true with
    // empty text. text is left untouched on cancel.
    if (answer.isNull())
        return false;
    text = answer;
    return true;
}

QString FakeDialogs::nextFile()
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString FakeDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    fileRequests.append({caption, dir, filter});
    return nextFile();
}

QString FakeDialogs::saveFileName(const QString& caption, const QString& fileName, const QString& filter)
{
    fileRequests.append({caption, fileName, filter});
    return nextFile();
}

QString FakeDialogs::existingDirectory(const QString&, const QString&)
{
    return nextFile();
}

void FakeDialogs::alert(const QString& caption, const QString& text, int picture)
{
    alerts.append({caption, text, picture});
}

void FakeDialogs::pause(int milliseconds)
{
    // Records the delay and returns at once without waiting.
    pauses.append(milliseconds);
}
