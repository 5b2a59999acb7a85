#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

// openbox on the test's own display, for a test suite's lifetime: started
// with the suite, up once it frames a window, ended with the suite.
class OpenboxSession {
public:
    ::testing::AssertionResult start()
    {
        m_wm = std::make_unique<QProcess>();
        m_wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_wm->waitForStarted())
            return ::testing::AssertionFailure() << "openbox is needed (scripts/setup.sh installs it)";
        QDialog probe;
        probe.resize(200, 100);
        probe.show();
        QDeadlineTimer deadline(10000);
        while (probe.windowHandle()->frameMargins().isNull() && !deadline.hasExpired())
            QTest::qWait(50);
        if (probe.windowHandle()->frameMargins().isNull())
            return ::testing::AssertionFailure() << "openbox framed no window";
        return ::testing::AssertionSuccess();
    }
    void stop()
    {
        if (!m_wm)
            return;
        m_wm->terminate();
        m_wm->waitForFinished();
        m_wm.reset();
    }

private:
    std::unique_ptr<QProcess> m_wm;
};
