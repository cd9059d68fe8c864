#pragma once

#include "core/Screen.h"
#include "figures/YearlyFigures.h"

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTextDocument;

namespace halvern {

class RecordGrid;

// The owner's view of a year: sales, expenses and profit per month, each as a
// chart above its table, optionally beside the year before.
class YearlyFiguresScreen : public Screen {
    Q_OBJECT
public:
    explicit YearlyFiguresScreen(AppContext& ctx, QWidget* parent = nullptr);

    void handOver(const QVariant& argument) override;
    int year() const;
    // The printable page of the current tab: its chart and its table.
    std::unique_ptr<QTextDocument> currentPage() const;

private:
    struct Tab {
        QChartView* chart = nullptr;
        RecordGrid* grid = nullptr;
    };

    void createLayout();
    void showFigures();
    void showSales(const YearSales& year, const YearSales* before);
    void showExpenses(const YearExpenses& year, const YearExpenses* before);
    void showProfit(const YearProfit& year, const YearProfit* before);
    void printCurrentTab();

    YearlyFiguresStore m_store;
    QComboBox* m_yearList = nullptr;
    QCheckBox* m_compareBox = nullptr;
    QPushButton* m_printButton = nullptr;
    QTabWidget* m_tabs = nullptr;
    Tab m_sales;
    Tab m_expenses;
    Tab m_profit;
};

} // namespace halvern
