/*
 * Edits the five capture hot keys: TCustomHotKeyModel copies each key out of IniOptions through
 * the table from CaptureKeys, can swap them for defaults, checks them and writes them back.
 * TfrmCustomHotKey builds one edit field for each key, shows a model, and on OK fills a fresh
 * model from the fields, checks it and stores it. A refused check leaves both the dialog and the
 * configuration unchanged.
 */
#include "core/uCustomHotKey.h"

#include "core/uHotKeyEdit.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "core/uWinPublic.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

TCustomHotKeyModel::TCustomHotKeyModel(const TIniOptions& options)
{
    // info.text is a pointer to a member of TIniOptions, so one table drives reading, defaults and
    // storing alike.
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

namespace {

// Keys that type no text and may therefore be hot keys on their own.
bool IsNonTextKey(Qt::Key key)
{
    // F1 to F24, Pause and Print are accepted without modifiers.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Pause || key == Qt::Key_Print;
}

} // namespace

QString TCustomHotKeyModel::Check() const
{
    for (const TCaptureKeyInfo& info : CaptureKeys()) {
        const HotKey k = key(info.key);
        const QString label = QString::fromUtf8(info.label);
        // An empty field turns its key off.
        if (!k.isValid())
            continue;
        // Any key pressed without Ctrl or Alt is refused unless it is a non-text key; Shift alone
        // does not count.
        if (!k.mods.testAnyFlags(Qt::ControlModifier | Qt::AltModifier) && !IsNonTextKey(k.key))
            return QStringLiteral("“%1”的快捷键“%2”是打字用的按键，设为快捷键后在所有程序里都无法再输入它。\n"
                                  "请加上 Ctrl 或 Alt，或改用 F1～F12 等功能键。")
                .arg(label, hotKeyText(k));
        // Compares each key only with the keys listed before it, so a clash is reported once and
        // names the earlier action first. Only the first problem found is returned.
        for (const TCaptureKeyInfo& other : CaptureKeys()) {
            if (other.key == info.key)
                break;
            if (key(other.key) == k)
                return QStringLiteral("“%1”和“%2”用了同一个快捷键“%3”，请为其中一个另选按键。")
                    .arg(QString::fromUtf8(other.label), label, hotKeyText(k));
        }
    }
    return {};
}

TfrmCustomHotKey::TfrmCustomHotKey(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCustomHotKey"));
    setWindowTitle(QStringLiteral("自定义快捷键"));
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(13);
    setFont(formFont);
    // The size is fixed at 361 by 301 px for the seven rows and the button bar.
    setFixedSize(361, 301);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The rows top to bottom; none marks a separator.
    const std::optional<TCaptureKey> rows[] = {TCaptureKey::TiMu, TCaptureKey::DaAn, TCaptureKey::Annex, std::nullopt,
        TCaptureKey::Restore, std::nullopt, TCaptureKey::CTiMu};
    for (const auto& row : rows) {
        if (!row) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            fields->addRow(line);
            continue;
        }
        const TCaptureKeyInfo& info = CaptureKeyInfo(*row);
        auto* edit = new THotKeyEdit(this);
        edit->setObjectName(QLatin1String(info.field));
        fields->addRow(QString::fromUtf8(info.label), edit);
        // Fields are indexed by the key's enum value, so field() and the named pointers below
        // reach the same edits.
        m_fields[size_t(info.key)] = edit;
    }
    hotKeyTiMu = field(TCaptureKey::TiMu);
    hkDaAn = field(TCaptureKey::DaAn);
    hkAnnex = field(TCaptureKey::Annex);
    hotKeyRestore = field(TCaptureKey::Restore);
    hkCTiMu = field(TCaptureKey::CTiMu);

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
    // Starts from the stored keys and replaces every one with its default; only the fields change,
    // and nothing is written until OK.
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
    // Each field's value replaces what was read from IniOptions, so the model checked and stored
    // is exactly what is shown.
    TCustomHotKeyModel model(*IniOptions);
    for (const TCaptureKeyInfo& info : CaptureKeys())
        model.setKey(info.key, field(info.key)->hotKey());
    // The dialog stays open on a refused key, so the pupil can choose another.
    const QString refused = model.Check();
    if (!refused.isEmpty()) {
        ShowWarning(refused);
        return;
    }
    model.Store(*IniOptions);
    accept();
}
