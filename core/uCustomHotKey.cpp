#include "core/uCustomHotKey.h"

#include "core/uHotKeyEdit.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCustomHotKeyModel::TCustomHotKeyModel(const TIniOptions& options)
{
    for (const TCaptureKeyInfo& info : CaptureKeys())
        setKey(info.key, parseHotKey(options.*info.text));
}

void TCustomHotKeyModel::RestoreDefault()
{
    for (const TCaptureKeyInfo& info : CaptureKeys())
        setKey(info.key, parseHotKey(QString::fromLatin1(info.defaultText)));
}

void TCustomHotKeyModel::Store(TIniOptions& options) const
{
    for (const TCaptureKeyInfo& info : CaptureKeys())
        options.*info.text = hotKeyText(key(info.key));
}

TfrmCustomHotKey::TfrmCustomHotKey(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCustomHotKey"));
    setWindowTitle(QStringLiteral("自定义快捷键"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(13);
    setFont(formFont);
    setFixedSize(361, 301);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto addField = [&](const char* name, TCaptureKey which) {
        auto* edit = new THotKeyEdit(this);
        edit->setObjectName(QLatin1String(name));
        fields->addRow(QString::fromUtf8(CaptureKeyInfo(which).label), edit);
        return edit;
    };
    const auto addSeparator = [&] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        fields->addRow(line);
    };
    hotKeyTiMu = addField("hotKeyTiMu", TCaptureKey::TiMu);
    hkDaAn = addField("hkDaAn", TCaptureKey::DaAn);
    hkAnnex = addField("hkAnnex", TCaptureKey::Annex);
    addSeparator();
    hotKeyRestore = addField("hotKeyRestore", TCaptureKey::Restore);
    addSeparator();
    hkCTiMu = addField("hkCTiMu", TCaptureKey::CTiMu);

    const auto addButton = [&](const char* name, const char* text) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QLatin1String(name));
        // Enter belongs to the field that has the focus: it may be the key wanted.
        button->setAutoDefault(false);
        return button;
    };
    btnRestoreDefault = addButton("btnRestoreDefault", "恢复默认");
    btnOK = addButton("btnOK", "确定");
    btnCancel = addButton("btnCancel", "取消");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestoreDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    ConnectGuarded(btnRestoreDefault, &QPushButton::clicked, this, &TfrmCustomHotKey::btnRestoreDefaultClick);
    ConnectGuarded(btnOK, &QPushButton::clicked, this, &TfrmCustomHotKey::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

THotKeyEdit* TfrmCustomHotKey::field(TCaptureKey which) const
{
    switch (which) {
    case TCaptureKey::TiMu:
        return hotKeyTiMu;
    case TCaptureKey::DaAn:
        return hkDaAn;
    case TCaptureKey::Annex:
        return hkAnnex;
    case TCaptureKey::CTiMu:
        return hkCTiMu;
    case TCaptureKey::Restore:
        return hotKeyRestore;
    }
    return nullptr;
}

void TfrmCustomHotKey::FormCreate()
{
    showKeys(TCustomHotKeyModel(*IniOptions));
}

void TfrmCustomHotKey::showKeys(const TCustomHotKeyModel& model)
{
    for (const TCaptureKeyInfo& info : CaptureKeys())
        field(info.key)->setHotKey(model.key(info.key));
}

void TfrmCustomHotKey::RestoreDefault()
{
    TCustomHotKeyModel model(*IniOptions);
    model.RestoreDefault();
    showKeys(model);
}

void TfrmCustomHotKey::btnRestoreDefaultClick()
{
    RestoreDefault();
}

void TfrmCustomHotKey::btnOKClick()
{
    TCustomHotKeyModel model(*IniOptions);
    for (const TCaptureKeyInfo& info : CaptureKeys())
        model.setKey(info.key, field(info.key)->hotKey());
    model.Store(*IniOptions);
    accept();
}
