#pragma once

#include <QDialog>
#include <QVector>

// The keyboard assignments of the console, section by section. The table is
// data: a page that handles keys adds its section to sections().
class ShortCutsWidget : public QDialog
{
    Q_OBJECT
public:
    struct Entry {
        const char* action; // translated in the context "ShortCutsWidget"
        const char* key;    // shown as it is
    };
    struct Section {
        const char* heading; // translated in the context "ShortCutsWidget"
        QVector<Entry> entries;
    };
    static const QVector<Section>& sections();

    explicit ShortCutsWidget(QWidget* parent = nullptr);

public slots:
    void onOKBtn();

private:
    void buildUi();
};
