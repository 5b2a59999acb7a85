#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>
#include <memory>

class SqlConnection;
class SqlStatement;

// A query result held in memory with a current row, edited and written back
// row by row through its key, as the forms of the program expect of a dataset.
// It is also the table model that grids show (sorting and filtering through a
// QSortFilterProxyModel on top).
class Dataset : public QAbstractTableModel {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };

    explicit Dataset(SqlConnection* connection = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    void setConnection(SqlConnection* connection);
    SqlConnection* connection() const { return m_connection; }

    // The statement text; may only change while closed. Values go in params.
    void setSql(const QString& sql, const QVariantList& params = {});
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }

    // Where posts and deletes go. The table defaults to the first table after
    // "from" in the text, the key to "id".
    void setUpdateTable(const QString& table);
    QString updateTable() const;
    void setKeyField(const QString& field);
    QString keyField() const { return m_keyField; }
    // Re-reads the posted row from its table after insert and update.
    void setRefreshAfterPost(bool on) { m_refreshAfterPost = on; }
    // Whether a cell edited through the model is posted at once (the
    // default) or stays in the row being edited until that row is posted:
    // by post(), or by moving to another row.
    void setPostOnCellEdit(bool on) { m_postOnCellEdit = on; }

    // Runs the statement and holds every row; the record count is exact.
    void open();
    void close();
    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }

    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Current row, 0-based; -1 when there is none.
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    QStringList fieldNames() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Field names are matched without regard to case; -1 when unknown.
    int fieldIndex(const QString& field) const;
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }

    // Values of the current row (or of the edit buffer while editing). Unknown
    // fields throw DbError.
    QVariant value(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    // Display text; a null value gives "".
    QString text(const QString& field) const;
    // Only in Edit or Insert state. A QDate or QDateTime is stored as "yyyy-MM-dd".
    void setValue(const QString& field, const QVariant& value);

    // Moves to the first row whose field equals the value (texts compared with
    // the given case sensitivity). False leaves the current row as it was. The
    // key field is found through an index of its values, built on first use.
    bool locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    void edit();
    // A new, empty row at the end becomes current in Insert state.
    void append();
    // The same before the current row (at the top when there is none); the
    // rows from there on move down by one.
    void insert();
    // Writes the edit buffer back by key (UPDATE of changed fields, or INSERT of
    // the fields that were set) and returns to Browse.
    void post();
    void cancel();
    // Deletes the current row by key from the table and from the result.
    void deleteRecord();
    // Runs the statement again, keeping the current row by key where it still exists.
    void refresh();
    // Re-reads the current row from its table by key.
    void refreshRecord();

    // Bound controls show nothing while disabled (as the framework's
    // DisableControls); the flag nests.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Tick state of an unbound tick column, kept by the row's key.
    void setTicked(const QVariant& key, bool ticked);
    bool isTicked(const QVariant& key) const;
    QVariantList tickedKeys() const;
    void clearTicks();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void currentRowChanged(int row);
    void stateChanged(Dataset::State state);
    void afterOpen();
    void afterClose();
    void afterPost();
    void afterDelete();
    void controlsEnabledChanged(bool enabled);
    // A grid edit (setData) that could not be saved; the edit was undone.
    void errorOccurred(const QString& message);

private:
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    void requireOpen() const;
    void requireEditing() const;
    void requireConnection() const;
    int requireField(const QString& field) const;
    int keyIndex() const { return fieldIndex(m_keyField); }
    // The field names, for fieldIndex: as written and case-folded.
    void indexFields();
    // The row of the first record whose key is the value; -2 when the index
    // cannot tell (a value that is neither text nor integer, or a text compared
    // without regard to case), -1 when there is no such record.
    int keyRow(const QVariant& value, Qt::CaseSensitivity cs) const;
    void dropKeyIndex() const { m_keyRowsKnown = false; }
    // One prepared statement per text, reused by every post and re-read;
    // prepared again when the connection was opened anew.
    SqlStatement& statement(const QString& sql) const;
    QVariant currentKey() const;
    // Posts a pending edit with changes, drops one without (moving off a row).
    void checkBrowseMode();
    void setState(State state);
    void insertRow(bool atEnd);
    void moveTo(int row);
    void loadRows(QStringList& fields, QVector<QVector<QVariant>>& rows) const;
    // Columns of the update table, and the dataset fields that are among them.
    QStringList tableColumns() const;
    QList<int> tableFields() const;
    // Overwrites the table fields of row with the table's row where the given
    // expression (already quoted) equals value; false when no row matched.
    bool readRow(const QString& where, const QVariant& value, QVector<QVariant>& row) const;

    // Model notifications; while controls are disabled they fold into one reset
    // that ends when the controls are enabled again.
    void beginReset();
    void endReset();
    void beginInsertRow(int row);
    void endInsertRow();
    void beginRemoveRow(int row);
    void endRemoveRow();
    void rowChanged(int row, int firstColumn = 0, int lastColumn = -1);
    void deferReset();
    void notifyState();
    void notifyCurrent();

    SqlConnection* m_connection = nullptr;
    QString m_sql;
    QVariantList m_params;
    QString m_updateTable;
    QString m_keyField = QStringLiteral("id");
    bool m_refreshAfterPost = false;
    bool m_postOnCellEdit = true;
    State m_state = Inactive;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    QVector<QVariant> m_buffer;
    QSet<int> m_assigned;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_disableCount = 0;
    QSet<QString> m_ticked;
    int m_insertFrom = -1; // current row before append() or insert(), for cancel()
    QHash<QString, int> m_fieldIndex;
    QHash<QString, int> m_foldedFieldIndex;
    bool m_fieldNamesDistinct = true; // no two names differ only in letter case
    mutable QHash<QString, int> m_keyRows;
    mutable bool m_keyRowsKnown = false;
    mutable bool m_keyRowsUsable = false;
    mutable std::map<QString, std::unique_ptr<SqlStatement>> m_statements;
    mutable const void* m_statementsFor = nullptr;
    mutable QStringList m_tableColumns;
    mutable bool m_tableColumnsKnown = false;
    bool m_resetPending = false;
    bool m_statePending = false;
    bool m_currentPending = false;
};
