#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A named set of display settings for one part of a grid: headings, group
// header rows, a column's cells. Every setting is optional; what a style does
// not set comes from the grid (its font) or from the platform's colours.
class GridStyle
{
public:
    explicit GridStyle(QString name = {});
    GridStyle(const GridStyle&) = delete;
    GridStyle& operator=(const GridStyle&) = delete;

    const QString& name() const { return m_name; }

    // Font: unset members keep those of the font the style is applied to.
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& family);
    double fontSize() const { return m_fontSize; } // points; 0 = unset
    void setFontSize(double points);
    std::optional<bool> bold() const { return m_bold; }
    void setBold(bool bold);
    // `base` with this style's font settings applied.
    QFont font(const QFont& base) const;

    // Alignment of the text in its cell; none set means the grid's default
    // for the column's type (amounts to the right, everything else to the left).
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    std::optional<bool> wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    // Invalid colour = unset.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    // Lines drawn around the cells (or the row) the style paints.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Display format of the values ("###,###.#0", "dd-mm-yyyy"); empty = general.
    QString format() const { return m_format; }
    void setFormat(const QString& format);

    // Called after every change; the grid's model sets it to repaint.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();

    QString m_name;
    QString m_fontName;
    double m_fontSize = 0;
    std::optional<bool> m_bold;
    Qt::Alignment m_alignment;
    std::optional<bool> m_wordWrap;
    QColor m_backColor;
    QColor m_foreColor;
    QColor m_borderColor;
    QString m_format;
    std::function<void()> m_changed;
};

// The grid's named styles. "Normal" (cells), "Heading" (column headings),
// "GroupHeader" (group header rows) and "Selection" always exist.
class GridStyleCollection
{
public:
    static constexpr const char* Normal = "Normal";
    static constexpr const char* Heading = "Heading";
    static constexpr const char* GroupHeader = "GroupHeader";
    static constexpr const char* Selection = "Selection";

    explicit GridStyleCollection(std::function<void()> changeHandler = {});

    // The style of that name (names compare without regard to case);
    // throws AppError ItemNotFound when there is none.
    GridStyle& item(const QString& name);
    const GridStyle& item(const QString& name) const;
    GridStyle& operator[](const QString& name) { return item(name); }
    GridStyle* find(const QString& name) const;
    // Adds a style of that name, or returns the existing one.
    GridStyle& add(const QString& name);
    QStringList names() const;

private:
    std::vector<std::unique_ptr<GridStyle>> m_styles;
    std::function<void()> m_changed;
};
