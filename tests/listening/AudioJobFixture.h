#pragma once

#include "core/uDMMain.h"
#include "listening/uAudioJob.h"
#include "tests/platform/speech/CapturingAudioSink.h"
#include "tests/platform/speech/FakeSynthesizer.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempAppPath.h"

#include <gtest/gtest.h>

// A program folder with a data module (for its MP3 writer), fake voices for
// the spoken progress and for rendering (each on its own engine, so the test
// reads what each one was asked to say), and a shell and dialogs that record.
class AudioJobFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts SharedVoice was asked to speak, in order.
    QStringList progress();
    TAudioJob job(const QString& mp3Name, const QStringList& lines);
    void runJob(TAudioJob job);

    TempAppPath app;
    TdmMain dm;
    FakeShell shell;
    FakeDialogs dialogs;
    std::shared_ptr<FakeSynthesis> progressFake = std::make_shared<FakeSynthesis>();
    std::shared_ptr<FakeSynthesis> renderFake = std::make_shared<FakeSynthesis>();
    SharedCapture progressCapture;
    SharedCapture renderCapture;
    TAudioJobEnv savedEnv;
    int mailsSent = 0;
    // A certificate the jobs' mail trusts (a test server's own), when set.
    QString trustedCaFile;
};
