#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;

// Popup of the multi-selection box: one check box per bash name. Only names
// sharing one prefix can be checked together.
class TStraDialog : public QWidget
{
    Q_OBJECT
public:
    explicit TStraDialog(QWidget* parent = nullptr);

    void setNames(const QStringList& names, const QStringList& checked);
    QStringList checkedNames() const;
    QListWidget* list() const { return m_list; }

    // "Attack12" -> prefix "Attack", number "12". A name whose only non-digit
    // is its first character, or which has none, has an empty prefix.
    static void splitName(const QString& name, QString* prefix, QString* number);
    // "Attack1", "Attack2" -> "Attack{1,2}"; names of another prefix are left out.
    static QString compressedText(const QStringList& checkedNames);

signals:
    void stateChanged(int);

public slots:
    void onStateChanged(int row);

private:
    QListWidget* m_list = nullptr;
    QLabel* m_hint = nullptr;
    bool m_filling = false;
};
