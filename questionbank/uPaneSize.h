#pragma once

#include <QObject>
#include <QPointer>

class QSplitter;
class TPropertyStore;

// The size of one of the two panes of a splitter (its width or its height
// along the splitter) as the user left it: taken when the user moves the
// splitter and applied once the splitter is first shown, so that the sizes
// of a page that is hidden when the program ends never reach its layout file.
class TPaneSize : public QObject {
    Q_OBJECT
public:
    TPaneSize(QSplitter* splitter, QWidget* pane, int initial);

    int value() const { return m_value; }
    // A value of 0 or less is ignored.
    void setValue(int value);
    // Keeps the value in the store under the name.
    void addTo(TPropertyStore* store, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    QPointer<QSplitter> m_splitter;
    QPointer<QWidget> m_pane;
    int m_value;
    bool m_shown = false;
};
