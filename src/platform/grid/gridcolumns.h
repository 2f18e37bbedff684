#pragma once

#include "platform/grid/gridcontent.h"
#include "platform/grid/gridstyle.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class GridModel;

// One column of a grid, keyed by the name of the recordset field it shows.
// Setters tell the owning model, so that the view follows.
class GridModelColumn
{
public:
    GridModelColumn(const GridModelColumn&) = delete;
    GridModelColumn& operator=(const GridModelColumn&) = delete;

    const QString& key() const { return m_key; }

    // Heading text; "\r\n" splits it into two lines.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    GridColumnType dataType() const { return m_type; }
    void setDataType(GridColumnType type);
    // Twips, stored as given and read back unchanged.
    double width() const { return m_width; }
    void setWidth(double twips);
    // Maximum number of characters of the column's data.
    int dataWidth() const { return m_dataWidth; }
    void setDataWidth(int characters);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Boolean values drawn as a tick box.
    bool isCheckBox() const { return m_checkBox; }
    void setCheckBox(bool on);
    // Columns are read-only unless cleared here; even then only a tick-box
    // column can be changed by the user, and only while the grid allows editing.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The column's own style: its format, alignment, font and colours.
    GridStyle& style() { return m_style; }
    const GridStyle& style() const { return m_style; }

    // The column as the page layout and the export see it.
    GridColumn description() const;

private:
    friend class GridColumnCollection;
    friend class GridModel;
    GridModelColumn(QString key, std::function<void(const GridModelColumn&, bool)> changed);
    void changed(bool layout);

    QString m_key;
    QString m_caption;
    GridColumnType m_type = GridColumnType::Text;
    double m_width = 1000;
    int m_dataWidth = 0;
    bool m_hidden = false;
    bool m_checkBox = false;
    bool m_readOnly = true;
    GridStyle m_style;
    std::function<void(const GridModelColumn&, bool)> m_changed;
};

// The grid's columns, left to right. Binding a data source to a grid without
// columns creates one per field, in field order, with the field's type.
class GridColumnCollection
{
public:
    // Removes every column (and with them the grouping on a column).
    void reset();
    // The column of that key, appended (captioned with the key) when missing.
    GridModelColumn& add(const QString& key);
    // Keys compare without regard to case, as field names do.
    GridModelColumn* find(const QString& key) const;
    // Throws AppError ItemNotFound when there is no column of that key.
    GridModelColumn& item(const QString& key) const;
    GridModelColumn& operator[](const QString& key) const { return item(key); }
    int indexOf(const QString& key) const; // -1 when missing
    int count() const { return int(m_columns.size()); }
    GridModelColumn& at(int index) const { return *m_columns.at(size_t(index)); }

private:
    friend class GridModel;
    explicit GridColumnCollection(GridModel& model) : m_model(model) {}

    GridModel& m_model;
    std::vector<std::unique_ptr<GridModelColumn>> m_columns;
};
