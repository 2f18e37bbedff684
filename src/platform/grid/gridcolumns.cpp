/*
 * Keeps a grid's columns in order and reports what happens to them to the owning model. A column's
 * setters store the value and then call back with a flag that is true for width and visibility,
 * the changes that affect layout. Adding or clearing columns is instead enclosed between the
 * model's columnsAboutToChange and columnsChanged.
 */
#include "platform/grid/gridcolumns.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridmodel.h"

GridModelColumn::GridModelColumn(QString key,
                                 std::function<void(const GridModelColumn&, bool)> changed)
    : m_key(std::move(key)), m_caption(m_key), m_changed(std::move(changed))
{
    // The handler holds this column's address, so the column must stay where it was created; the
    // collection keeps it behind a pointer for its whole life.
    m_style.setChangeHandler([this] { this->changed(false); });
}

void GridModelColumn::changed(bool layout)
{
    if (m_changed)
        m_changed(*this, layout);
}

void GridModelColumn::setCaption(const QString& caption)
{
    m_caption = caption;
    changed(false);
}

void GridModelColumn::setDataType(GridColumnType type)
{
    m_type = type;
    changed(false);
}

void GridModelColumn::setWidth(double twips)
{
    m_width = twips;
    changed(true);
}

void GridModelColumn::setDataWidth(int characters)
{
    m_dataWidth = characters;
    changed(false);
}

void GridModelColumn::setHidden(bool hidden)
{
    m_hidden = hidden;
    changed(true);
}

void GridModelColumn::setCheckBox(bool on)
{
    m_checkBox = on;
    changed(false);
}

void GridModelColumn::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    changed(false);
}

GridColumn GridModelColumn::description() const
{
    GridColumn c;
    c.key = m_key;
    c.caption = m_caption;
    c.type = m_type;
    c.width = m_width;
    c.dataWidth = m_dataWidth;
    c.format = m_style.format();
    c.hidden = m_hidden;
    return c;
}

void GridColumnCollection::reset()
{
    m_model.columnsAboutToChange();
    m_columns.clear();
    // A grouping level lives on a column: it goes with the columns.
    m_model.m_groupKey.clear();
    m_model.columnsChanged();
}

GridModelColumn& GridColumnCollection::add(const QString& key)
{
    // Adding a key again returns the existing column untouched and tells the model nothing:
    // "TOTAL" after "Total" gives back "Total".
    if (GridModelColumn* c = find(key))
        return *c;
    m_model.columnsAboutToChange();
    // Not make_unique: the constructor is private to this collection.
    m_columns.push_back(std::unique_ptr<GridModelColumn>(new GridModelColumn(
        key, [this](const GridModelColumn& c, bool layout) { m_model.columnChanged(c, layout); })));
    // Written straight to the member, because setDataType() would send a change notice before
    // columnsChanged() has closed the insertion.
    m_columns.back()->m_type = m_model.fieldColumnType(key);
    m_model.columnsChanged();
    // The reference outlives later additions, as only pointers move when the vector grows; reset()
    // ends it.
    return *m_columns.back();
}

GridModelColumn* GridColumnCollection::find(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : m_columns[size_t(i)].get();
}

GridModelColumn& GridColumnCollection::item(const QString& key) const
{
    if (GridModelColumn* c = find(key))
        return *c;
    throw AppError(AppError::ItemNotFound, QStringLiteral("Não existe a coluna %1.").arg(key));
}

int GridColumnCollection::indexOf(const QString& key) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->key().compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
