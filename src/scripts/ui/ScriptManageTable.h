#pragma once

#include <QTableWidget>

// The table of the script pages: whole-row selection, alternating row
// colours, no vertical header, header sections never highlighted.
class ScriptManageTable : public QTableWidget
{
    Q_OBJECT
public:
    ScriptManageTable(const QStringList& headers, QWidget* parent = nullptr);
};
