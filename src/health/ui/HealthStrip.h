#pragma once

#include "health/HealthReport.h"

#include <QList>
#include <QWidget>

class HealthWatch;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The field health in one line: a coloured mark per item (green ok, amber
// warning, red failed) with its reason on hover, the worst reason beside
// them, and every item with its reason in a list on a click.
class HealthStrip : public QWidget
{
    Q_OBJECT
public:
    // Marks beyond this many are summed up as "+N" (the list has them all).
    static constexpr int kMaxMarks = 16;

    // watch: followed from the first show on; null: show() only (tests).
    explicit HealthStrip(HealthWatch* watch, QWidget* parent = nullptr);

    void showReport(const HealthReport& report);
    HealthState state() const { return m_state; }
    int markCount() const { return m_marks.size(); }
    QToolButton* mark(int index) const { return m_marks.value(index); }
    QLabel* summary() const { return m_summary; }
    // The list of every item, opened by a click on a mark or the summary.
    void showDetails();
    QFrame* details() const { return m_details; }

    static QString colourOf(HealthState state);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elideSummary();

    HealthWatch* m_watch;
    QLabel* m_title = nullptr;
    HealthReport m_report;
    HealthState m_state = HealthState::Ok;
    QHBoxLayout* m_marksLayout = nullptr;
    QList<QToolButton*> m_marks;
    QLabel* m_more = nullptr;
    QLabel* m_summary = nullptr;
    QString m_summaryText; // shown elided to the room there is
    QFrame* m_details = nullptr;
    QLabel* m_detailsText = nullptr;
};
