#pragma once

#include "platform/viewer/gridpagelayout.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class AppError;
class PageView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPrinter;
class QSpinBox;
class QToolBar;
class QToolButton;
class PageListModel;

// The print preview: the pages of a grid's layout under a toolbar whose tools
// are addressed by position. Each tool's caption and tooltip can be set, and a
// tool can be turned off (it is then hidden and does nothing).
//
// Pages are 0-based in this interface.
class Visualizador : public QWidget
{
    Q_OBJECT

public:
    // Tool positions, left to right; the separators count.
    enum Tool : int
    {
        ToolPageList = 0, // shows or hides the list of pages beside them
        ToolSeparator1 = 1,
        ToolPrint = 2,
        ToolSeparator3 = 3,
        ToolCopy = 4,
        ToolSeparator5 = 5,
        ToolFind = 6,
        ToolSeparator7 = 7,
        ToolSinglePage = 8,
        ToolMultiplePages = 9,
        ToolSeparator10 = 10,
        ToolZoomOut = 11,
        ToolZoomIn = 12,
        ToolZoomBox = 13,
        ToolSeparator14 = 14,
        ToolPreviousPage = 15,
        ToolNextPage = 16,
        ToolPageBox = 17,
        ToolSeparator18 = 18,
        ToolBack = 19,
        ToolForward = 20,
        ToolCount = 21
    };

    // Zoom values of setZoom besides a percentage.
    static constexpr double ZoomPageWidth = -1;
    static constexpr double ZoomWholePage = -2;

    explicit Visualizador(QWidget* parent = nullptr);
    ~Visualizador() override;

    // The pages to show; the view starts at the first one.
    void setDocument(std::shared_ptr<const GridPageLayout> pages);
    const std::shared_ptr<const GridPageLayout>& document() const;
    int pageCount() const;
    int currentPage() const;

    // Tools by position (0 to ToolCount - 1); an empty caption shows the icon alone.
    int toolCount() const { return ToolCount; }
    QAction* toolAction(int position) const;
    QString toolCaption(int position) const;
    void setToolCaption(int position, const QString& caption);
    QString toolTooltip(int position) const;
    void setToolTooltip(int position, const QString& tooltip);
    bool isToolEnabled(int position) const;
    void setToolEnabled(int position, bool enabled);

    // Zoom as a percentage of the actual size, or ZoomPageWidth, or ZoomWholePage.
    void setZoom(double zoom);
    double zoom() const;

    // When on, printing starts from the document's own paper and orientation;
    // when off, from the printer's defaults.
    void setUseSourcePrinter(bool use) { m_useSourcePrinter = use; }
    bool useSourcePrinter() const { return m_useSourcePrinter; }
    // The printer the print dialog edits; it keeps the user's choices between prints.
    QPrinter* printer() const;
    // Called when printing fails; by default a critical message box with the number and text.
    void setErrorHandler(std::function<void(const AppError&)> handler);

    // Navigation, remembered for back and forward.
    void showPage(int page);
    void nextPage();
    void previousPage();
    bool canGoBack() const;
    bool canGoForward() const;
    void back();
    void forward();

    // Shows the next page whose text contains text: from the current page at a new
    // search, after it when the same text is searched again. False when no page has it.
    bool find(const QString& text);
    // The current page on the clipboard, as an image and as text.
    void copyPage();
    // The print dialog on the printer; the pages chosen are printed when it is accepted.
    void print();
    // Prints without asking, on the printer as it is set.
    void printTo(QPrinter& printer);

    PageView* pageView() const { return m_view; }

signals:
    void currentPageChanged(int page);

private:
    struct ToolState
    {
        QAction* action = nullptr;
        QString caption;
        QString tooltip;
        bool enabled = true;
    };

    void createFindBar();
    void createTools();
    void createZoomBox();
    void createPageBox();
    void connectTools();
    void addButton(int position, const QIcon& icon, const QString& tooltip);
    void addSeparator(int position);
    void applyTool(int position);
    void showCaption(int position);
    void updateNavigation();
    void updateZoomBox(double factor);
    void zoomBy(int direction);
    void zoomBoxActivated();
    void recordCurrent();
    void showFindBar();

    PageView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QListView* m_pageList = nullptr;
    PageListModel* m_pageListModel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findText = nullptr;
    QLabel* m_findStatus = nullptr;
    QList<ToolState> m_tools;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void(const AppError&)> m_errorHandler;
    bool m_useSourcePrinter = true;
    QList<int> m_history;
    int m_historyIndex = -1;
    bool m_walkingHistory = false;
    QString m_lastFind;
};
