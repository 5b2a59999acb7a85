// bench-libs: tolvarn_questionbank tolvarn_capture tolvarn_spell
//
// Screen capture on a 1920 x 1080 screen: the time from a capture request to
// the capture window shown with its still, and from "完成" to the picture in
// a question's document. The 300 ms pause of the capture action before the
// window is created is not counted. Run on a real X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_capture

#include "platform/capture/CaptureView.h"
#include "platform/capture/ScreenShot.h"
#include "platform/db/SqlConnection.h"
#include "questionbank/uCapture.h"
#include "core/uConst.h"
#include "core/uDMMain.h"
#include "questionbank/uFraModuleQuestionInput.h"
#include "questionbank/uFraQuestionItem.h"
#include "core/uIniOptions.h"
#include "questionbank/uQuestionSpell.h"
#include "core/uRvePublic.h"
#include "core/uWinPublic.h"
#include "platform/richtext/RichEditor.h"
#include "platform/spell/SpellChecker.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Runs = 15;
constexpr double BudgetMs = 100;

// A busy screen to grab: colour everywhere, as a page of an exercise has.
class Backdrop : public QWidget {
public:
    explicit Backdrop(const QRect& geometry)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , m_image(geometry.size(), QImage::Format_RGB32)
    {
        for (int y = 0; y < m_image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
        QPainter p(&m_image);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(28);
        p.setFont(f);
        for (int row = 0; row < 30; ++row)
            p.drawText(40, 40 + row * 34, QStringLiteral("%1. Choose the best answer 选择最佳答案 (A) apple (B) apply").arg(row + 1));
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

// Signals once the widget has painted and the event loop has gone round once
// more (the frame is flushed to the server in the same round).
class FirstPaint : public QObject {
public:
    bool painted = false;
    explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, [this] { painted = true; });
        return false;
    }
};

struct Stats {
    QList<double> ms;
    double median() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[s.size() / 2];
    }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void report(const char* what, const Stats& s)
{
    std::printf("%-44s median %7.1f ms  max %7.1f ms  (%.2f of the %.0f ms budget)\n", what, s.median(), s.max(),
        s.median() / BudgetMs, BudgetMs);
}

double timeMs(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || screen->geometry().size() != QSize(1920, 1080))
        std::fprintf(stderr, "note: %s screen %dx%d; run under xvfb-run -s \"-screen 0 1920x1080x24\"\n",
            qPrintable(QGuiApplication::platformName()), screen->geometry().width(), screen->geometry().height());

    QTemporaryDir folder;
    qputenv("TOLVARN_APPPATH", folder.path().toLocal8Bit());
    QDir(folder.path()).mkpath(QStringLiteral("custom"));
    const QString db = QDir(folder.path()).filePath(QString::fromLatin1(DBFileName));
    QFile schema(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not found");
    SqlConnection::createEncrypted(db, DefaultDatabaseKey, QString::fromUtf8(schema.readAll()));
    AppPath = DetectAppPath();
    IniOptions->LoadFromFile(AppPath + QString::fromLatin1(IniFileName));
    dmMain = new TdmMain;
    if (!ConnectSQLite(dmMain->conMain, db))
        qFatal("cannot open the database");
    dmMain->InitQuestionConsts();

    Backdrop backdrop(screen->geometry());
    backdrop.show();
    while (!backdrop.windowHandle() || !backdrop.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();

    auto* module = new TfraModuleQuestionInput;
    module->InitModuleLayout();
    for (int i = 0; i < 3; ++i)
        module->CreateQuestion();

    Stats grab, shown, copy, encode, append, newQuestion, currentQuestion, fullScreen;
    for (int run = 0; run < Runs; ++run) {
        grab.ms.append(timeMs([&] { GrabScreen(screen); }));

        // Request to shown: create, take the still, show, first frame out.
        QElapsedTimer t;
        t.start();
        auto* form = new TfrmCapture;
        form->Init();
        FirstPaint first(form->img1);
        form->show();
        while (!first.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        shown.ms.append(t.nsecsElapsed() / 1e6);

        // "完成" to the picture in the document, for a new and for the current question.
        form->img1->setSelection(QRect(180, 120, 1400, 800));
        QImage part;
        copy.ms.append(timeMs([&] { part = form->selectionImage(); }));
        QByteArray png;
        encode.ms.append(timeMs([&] {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setQuality(80);
            writer.write(part);
        }));
        append.ms.append(timeMs([&] { AddPicture2Rve(module->CurItem()->rveAnnex, png, NewRecordId()); }));
        for (Stats* s : {&newQuestion, &currentQuestion}) {
            const int tag = s == &newQuestion ? 0 : 1;
            s->ms.append(timeMs([&] {
                form->btnOK->click();
                module->CaptureBMP(form->selectionImage(), tag);
            }));
        }
        form->img1->setSelection(form->rect());
        fullScreen.ms.append(timeMs([&] {
            form->btnOK->click();
            module->CaptureBMP(form->selectionImage(), 1);
        }));
        form->img1->blank();
        delete form;
        QCoreApplication::processEvents();
        // Keep the module at three questions so every run does the same.
        while (module->ItemCount() > 3)
            delete module->GetItem(module->ItemCount() - 1);
    }

    std::printf("screen %dx%d, %d runs\n", screen->geometry().width(), screen->geometry().height(), Runs);
    report("screen still alone", grab);
    report("request to capture window shown", shown);
    report("selection copied (1400x800)", copy);
    report("  PNG encoding (1400x800)", encode);
    report("  appending to a document", append);
    report("完成 to picture in new question (1400x800)", newQuestion);
    report("完成 to picture in current question", currentQuestion);
    report("完成 to picture, whole screen selected", fullScreen);

    SharedSpellChecker()->waitForLoaded();
    delete module;
    delete dmMain;
    const bool ok = shown.median() < BudgetMs && newQuestion.median() < BudgetMs && currentQuestion.median() < BudgetMs;
    return ok ? 0 : 1;
}
