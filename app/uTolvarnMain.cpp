#include "uTolvarnMain.h"

#include "uCLS_Version.h"
#include "uIniOptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTolvarnMain* frmTolvarnMain = nullptr;

TfrmTolvarnMain::TfrmTolvarnMain(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTolvarnMain"));
    setAttribute(Qt::WA_QuitOnClose);
    FormCreate();
}

TfrmTolvarnMain::~TfrmTolvarnMain()
{
    FormDestroy();
    if (frmTolvarnMain == this)
        frmTolvarnMain = nullptr;
}

QString TfrmTolvarnMain::TitleText(const QString& applicationTitle, const QString& version)
{
    return QStringLiteral("%1  %2").arg(applicationTitle, version);
}

QString TfrmTolvarnMain::title() const
{
    return m_title->text();
}

void TfrmTolvarnMain::FormCreate()
{
    setWindowTitle(IniOptions->SystemApplicationName);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_title = new QLabel(TitleText(IniOptions->SystemApplicationTitle,
                             TVersion::GetFileVersion(QCoreApplication::applicationFilePath())),
        this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont font = m_title->font();
    font.setPixelSize(28);
    m_title->setFont(font);
    bar->addWidget(m_title, 1);
    auto* minimise = new QToolButton(this);
    minimise->setText(QStringLiteral("—"));
    connect(minimise, &QToolButton::clicked, this, &QWidget::showMinimized);
    bar->addWidget(minimise);
    auto* closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("×"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    bar->addWidget(closeButton);
    layout->addLayout(bar);
    layout->addStretch(1);

    resize(980, 680);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
        setGeometry(area);
    }
}

void TfrmTolvarnMain::FormDestroy()
{
}
