#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The category ids that one save-options dialog hands out. A grade, semester
// and subject with a category row give that row's id; a combination without
// one gets a new id once and keeps it for the life of the dialog, so that the
// directories added under it and the category row stored on confirmation
// share the same id.
class TCategoryIds {
public:
    QString idFor(const QString& nianJi, const QString& xueQi, const QString& xueKe);
    // The new ids handed out, in order.
    QStringList newIds() const { return m_newIds; }
    // Removes the directories filed under every new id that still has no
    // category row: nothing could ever reach them. Runs on the main connection;
    // callers put it in their transaction.
    void discardUnstored() const;

private:
    QHash<QString, QString> m_byCombination;
    QStringList m_newIds;
};
