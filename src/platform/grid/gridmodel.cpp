/*
 * Presents a recordset to Qt views as a flat table or, when grouped, a two-level tree, and to the
 * page layout and export as one run of display rows. Values stay in the recordset: a model index
 * or display row is turned into a source row, a column into a field number, and the value is then
 * read and formatted by the column's type. Field bindings, groups, looks and extremes are derived
 * from it and must be rebuilt or marked stale when their inputs change. An index carries internal
 * id 0 at the top level and group number plus one below a group header.
 */
#include "platform/grid/gridmodel.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"

#include <QBrush>
#include <QHash>
#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// Qt counts rows in int while the recordset counts in qsizetype, so 3,000,000,000 rows are
// reported as 2,147,483,647 instead of wrapping to a negative number.
int clampToInt(qsizetype n)
{
    return n > INT_MAX ? INT_MAX : int(n);
}

// Styles may name only a horizontal alignment; AlignRight alone becomes AlignRight with
// AlignVCenter, while a vertical flag already present is kept.
Qt::Alignment withVertical(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

} // namespace

// The style collection gets a callback to touchAppearance, so a change it reports drops the cached
// looks and reaches the views.
GridModel::GridModel(QObject* parent)
    : QAbstractItemModel(parent), m_columns(*this), m_styles([this] { touchAppearance(); })
{
}

GridModel::~GridModel() = default;

// ---- data source, columns, appearance ----

void GridModel::setDataSource(std::shared_ptr<Recordset> recordset)
{
    // Everything derived from the source is replaced inside one reset, because views query the
    // model again as soon as the reset ends and must then find bindings and groups that match the
    // new rows.
    beginResetModel();
    m_recordset = std::move(recordset);
    m_rowCount = m_recordset ? m_recordset->RecordCount() : 0;
    // One entry per field, each starting as not known, so that rows remembered from the previous
    // source are never used; extremes() fills an entry when it is first asked for.
    m_extremes.assign(m_recordset ? size_t(m_recordset->fieldCount()) : 0, FieldExtremes{});
    // Columns already defined survive a change of source and are only bound again; fields become
    // columns only when there are none.
    if (m_recordset && m_columns.count() == 0) {
        for (int f = 0; f < m_recordset->fieldCount(); ++f) {
            const QString name = m_recordset->field(f).name;
            m_columns.m_columns.push_back(std::unique_ptr<GridModelColumn>(
                new GridModelColumn(name, [this](const GridModelColumn& c, bool layout) {
                    columnChanged(c, layout);
                })));
            // The type is written straight to the member, not through the setter, so no change
            // signal goes out in the middle of the reset.
            m_columns.m_columns.back()->m_type = fieldColumnType(name);
        }
    }
    bindFields();
    buildGroups();
    m_looksValid = false;
    endResetModel();
}

// Setting the same source again rereads its row count, forgets the extremes and regroups, which is
// what rows added to or removed from the recordset call for.
void GridModel::refresh()
{
    setDataSource(m_recordset);
}

GridColumnType GridModel::fieldColumnType(const QString& key) const
{
    // A key without a field, or no source at all, reads as text, and so do Variant fields.
    const int f = m_recordset ? m_recordset->fieldIndex(key) : -1;
    if (f < 0)
        return GridColumnType::Text;
    switch (m_recordset->field(f).type) {
    case FieldType::Currency:
        return GridColumnType::Currency;
    case FieldType::Date:
        return GridColumnType::Date;
    case FieldType::Boolean:
        return GridColumnType::Boolean;
    case FieldType::Text:
    case FieldType::Variant:
        break;
    }
    return GridColumnType::Text;
}

// Caches the field number of each column, -1 where the source has no such field. Cell reads index
// this vector by column, so it must be rebuilt whenever the columns or the source change, before
// any cell is read.
void GridModel::bindFields()
{
    m_fieldOfColumn.assign(size_t(m_columns.count()), -1);
    if (!m_recordset)
        return;
    for (int c = 0; c < m_columns.count(); ++c)
        m_fieldOfColumn[size_t(c)] = m_recordset->fieldIndex(m_columns.at(c).key());
}

// Opens the reset that columnsChanged closes; the two must be called as a pair around any change
// to the set of columns.
void GridModel::columnsAboutToChange()
{
    beginResetModel();
}

void GridModel::columnsChanged()
{
    bindFields();
    // An emptied key with a group field still set means the grouping was taken away along with the
    // columns; buildGroups then clears the groups left over.
    if (m_groupKey.isEmpty() && m_groupField >= 0)
        buildGroups();
    m_looksValid = false;
    endResetModel();
}

void GridModel::columnChanged(const GridModelColumn& column, bool layout)
{
    // The column is looked up by key because its position may have changed since the callback was
    // made.
    const int c = m_columns.indexOf(column.key());
    if (c < 0)
        return; // still being created
    m_looksValid = false;
    if (layout)
        emit columnLayoutChanged(c);
    emit headerDataChanged(Qt::Horizontal, c, c);
    emit appearanceChanged();
}

// The common end of every grid-wide change of look: it marks the looks stale first, since a view
// may ask for them while handling the signals. Without columns the header signal is skipped, as
// its range would run from 0 to -1.
void GridModel::touchAppearance()
{
    m_looksValid = false;
    if (m_columns.count() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.count() - 1);
    emit appearanceChanged();
}

void GridModel::setFont(const QFont& font)
{
    m_font = font;
    touchAppearance();
}

void GridModel::setBackColor(const QColor& color)
{
    m_backColor = color;
    touchAppearance();
}

void GridModel::setLocale(const QLocale& locale)
{
    m_locale = locale;
    touchAppearance();
}

// Tick boxes gain or lose their user-checkable flag with this setting, so the views are told as
// for a change of appearance.
void GridModel::setEditable(bool editable)
{
    m_editable = editable;
    touchAppearance();
}

// Resolves styles once for all columns and keeps the result until m_looksValid is cleared. A
// column's own setting wins over the Normal style, and for alignment the data type decides last.
// The vector has one entry more than there are columns: the last is the group header's, returned
// for a negative column. The reference holds only until the next rebuild.
const GridModel::Look& GridModel::look(int column) const
{
    if (!m_looksValid) {
        const GridStyle& normal = m_styles.item(QString::fromLatin1(GridStyleCollection::Normal));
        const GridStyle& header =
            m_styles.item(QString::fromLatin1(GridStyleCollection::GroupHeader));
        // Fonts are layered: the grid's font, changed by Normal, then changed by the column's
        // style.
        const QFont cellFont = normal.font(m_font);
        m_looks.assign(size_t(m_columns.count()) + 1, Look{});
        for (int c = 0; c < m_columns.count(); ++c) {
            const GridModelColumn& col = m_columns.at(c);
            const GridStyle& s = col.style();
            Look& l = m_looks[size_t(c)];
            l.font = s.font(cellFont);
            Qt::Alignment a = s.alignment() ? s.alignment() : normal.alignment();
            // Neither style sets an alignment, so amounts go right, tick values to the centre, and
            // texts and dates left.
            if (!a) {
                switch (col.dataType()) {
                case GridColumnType::Currency:
                    a = Qt::AlignRight;
                    break;
                case GridColumnType::Boolean:
                    a = Qt::AlignHCenter;
                    break;
                default:
                    a = Qt::AlignLeft;
                    break;
                }
            }
            l.alignment = withVertical(a);
            l.back = s.backColor().isValid() ? s.backColor() : normal.backColor();
            l.fore = s.foreColor().isValid() ? s.foreColor() : normal.foreColor();
        }
        // Group headers take the grid's font with the style's changes.
        Look& g = m_looks.back();
        g.font = header.font(m_font);
        g.alignment = withVertical(header.alignment() ? header.alignment() : Qt::AlignLeft);
        g.back = header.backColor();
        g.fore = header.foreColor();
        m_looksValid = true;
    }
    return column < 0 ? m_looks.back() : m_looks[size_t(column)];
}

// ---- grouping ----

void GridModel::setGroupingKey(const QString& key)
{
    beginResetModel();
    m_groupKey = key;
    buildGroups();
    endResetModel();
}

// The value is matched exactly, case included, and an unchanged one returns early to spare the
// views a reset, which would lose their selection and expanded groups.
void GridModel::setLastGroupValue(const QString& value)
{
    if (value == m_lastGroupValue)
        return;
    beginResetModel();
    m_lastGroupValue = value;
    buildGroups();
    endResetModel();
}

// Reads the group field of every row once, collects rows with the same text into groups, sorts the
// groups and records the display row of each header. The caller must have a model reset open. With
// no source, no key or no such field it leaves no groups and m_groupField at -1; the key is kept,
// so a later source that has the field is grouped by it.
void GridModel::buildGroups()
{
    m_groups.clear();
    m_groupDisplayStart.clear();
    m_groupField = -1;
    if (!m_recordset || m_groupKey.isEmpty())
        return;
    const int field = m_recordset->fieldIndex(m_groupKey);
    if (field < 0)
        return;
    m_groupField = field;

    std::vector<Group> groups;
    QHash<QString, int> groupOfText;
    QString previous;
    int previousGroup = -1;
    for (qsizetype r = 0; r < m_rowCount; ++r) {
        QString text = m_recordset->textAt(r, field);
        int g = previousGroup;
        // Neighbouring rows often share a group, so the hash is consulted only when the text
        // differs from the row before. The test for a negative group makes the first row take this
        // path even when its text is empty and so equals the initial previous.
        if (g < 0 || text != previous) {
            const auto it = groupOfText.constFind(text);
            if (it == groupOfText.cend()) {
                // Groups are numbered in order of first appearance; texts that differ only in case
                // get separate groups.
                g = int(groups.size());
                groups.push_back(Group{text, r, 0, {}});
                groupOfText.insert(text, g);
            } else {
                g = *it;
            }
            previous = std::move(text);
            previousGroup = g;
        }
        groups[size_t(g)].append(r);
    }

    // Ascending without regard to case (ties broken by case, so the order is
    // total); the pinned value after everything else.
    const bool pinned = !m_lastGroupValue.isEmpty();
    // Group numbers are sorted rather than the groups, so each group with its rows is moved just
    // once, below.
    std::vector<int> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const QString& ta = groups[size_t(a)].text;
        const QString& tb = groups[size_t(b)].text;
        if (pinned) {
            const bool lastA = ta == m_lastGroupValue;
            const bool lastB = tb == m_lastGroupValue;
            // When just one of the two is pinned, a comes first exactly if b is the pinned one.
            if (lastA != lastB)
                return lastB;
        }
        return compareGroupTexts(ta, tb) < 0;
    });
    m_groups.reserve(groups.size());
    m_groupDisplayStart.reserve(groups.size());
    qsizetype displayRow = 0;
    for (int g : order) {
        m_groupDisplayStart.push_back(displayRow);
        // One header row plus the group's rows: groups of 3 and 2 rows start at display rows 0 and
        // 4. The count has to be read before the group is moved away on the next statement.
        displayRow += 1 + groups[size_t(g)].count;
        m_groups.push_back(std::move(groups[size_t(g)]));
    }
}

// Case only breaks ties, so "ANA" and "ana" end up side by side, with "ANA" first because capitals
// have the lower character codes.
int GridModel::compareGroupTexts(const QString& a, const QString& b)
{
    if (const int c = a.compare(b, Qt::CaseInsensitive))
        return c;
    return a.compare(b, Qt::CaseSensitive);
}

QString GridModel::groupText(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].text : QString();
}

qsizetype GridModel::groupSize(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)].count : 0;
}

// The header's index sits in column 0, the one column whose index can act as a parent. A grid
// without columns has no cell to point at, so it yields an invalid index.
QModelIndex GridModel::groupIndex(int group) const
{
    if (group < 0 || group >= groupCount() || m_columns.count() == 0)
        return {};
    return createIndex(group, 0, quintptr(0));
}

// ---- cells by data-source row ----

QVariant GridModel::valueAt(qsizetype row, int column) const
{
    // Without a source every binding is -1, so this test also keeps the null recordset from being
    // reached. Row and column are not checked here; public callers go through checkCell or a valid
    // index first.
    const int field = m_fieldOfColumn[size_t(column)];
    if (field < 0 || m_recordset->isNullAt(row, field))
        return {};
    // The column's type, not the field's, chooses how the value is read, so setting a column's
    // type changes what its cells return.
    switch (m_columns.at(column).dataType()) {
    case GridColumnType::Text:
        return m_recordset->textAt(row, field);
    case GridColumnType::Currency:
        return QVariant::fromValue(m_recordset->currencyAt(row, field));
    case GridColumnType::Date: {
        const QDateTime dt = m_recordset->dateAt(row, field);
        // An invalid date becomes a null value, which formats to an empty text.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case GridColumnType::Boolean:
        return m_recordset->booleanAt(row, field);
    }
    return {};
}

QString GridModel::textAt(qsizetype row, int column) const
{
    const GridModelColumn& c = m_columns.at(column);
    return GridFormat::formatValue(valueAt(row, column), c.dataType(), c.style().format(),
                                   m_locale);
}

// Scans a field for its extremes on first request and then answers from the cache, until setCell
// marks the field unknown or a new source replaces the whole vector.
const GridModel::FieldExtremes& GridModel::extremes(int field) const
{
    FieldExtremes& e = m_extremes[size_t(field)];
    if (!e.known) {
        const Recordset::Extremes found = m_recordset->currencyExtremes(field);
        e = FieldExtremes{true, found.largestRow, found.lowestRow};
    }
    return e;
}

QStringList GridModel::widestColumnTexts(int column) const
{
    if (column < 0 || column >= m_columns.count() ||
        m_columns.at(column).dataType() != GridColumnType::Currency)
        return {};
    const int field = m_fieldOfColumn[size_t(column)];
    if (field < 0)
        return {};
    // Row numbers are cached, not texts, so a new format or locale shows up here without another
    // scan of the column.
    const FieldExtremes& e = extremes(field);
    QStringList texts;
    for (qsizetype row : {e.largestRow, e.lowestRow}) {
        // A negative row means no such value was found. If both extremes are the same row, its
        // text is listed twice.
        if (row >= 0)
            texts.append(textAt(row, column));
    }
    return texts;
}

static void checkCell(qsizetype row, qsizetype rows, int column, int columns)
{
    if (row < 0 || row >= rows)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Não existe a linha %1 na grelha.").arg(row));
    if (column < 0 || column >= columns)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Não existe a coluna %1 na grelha.").arg(column));
}

QVariant GridModel::cell(qsizetype row, int column) const
{
    checkCell(row, m_rowCount, column, m_columns.count());
    return valueAt(row, column);
}

QString GridModel::cellText(qsizetype row, int column) const
{
    checkCell(row, m_rowCount, column, m_columns.count());
    return textAt(row, column);
}

void GridModel::setCell(qsizetype row, int column, const QVariant& value)
{
    checkCell(row, m_rowCount, column, m_columns.count());
    const int field = m_fieldOfColumn[size_t(column)];
    if (field < 0)
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("A coluna %1 não tem campo na origem de dados.")
                           .arg(m_columns.at(column).key()));
    // The new value may be a new extreme, or may overwrite the old one, so the next request has to
    // scan the field again.
    if (size_t(field) < m_extremes.size())
        m_extremes[size_t(field)].known = false;
    if (field == m_groupField) {
        // The row may change group: lay the groups out again.
        beginResetModel();
        m_recordset->setValueAt(row, field, value);
        buildGroups();
        endResetModel();
        return;
    }
    m_recordset->setValueAt(row, field, value);
    // Only this cell is announced; rows keep their place when the field is not the grouped one.
    const QModelIndex i = indexOfSourceRow(row, column);
    emit dataChanged(i, i);
}

// Maps an index to its recordset row, with -1 for a group header, an invalid index or one from
// another model. In a grouped grid the internal id tells the levels apart: 0 is a header, and 3
// means group 2, where the index's row is a position within that group.
qsizetype GridModel::sourceRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    if (!isGrouped())
        return index.row();
    if (index.internalId() == 0)
        return -1;
    return m_groups[size_t(index.internalId() - 1)].rowAt(index.row());
}

// The reverse of sourceRow. In a grouped grid it asks each group in turn for the row's position,
// so its cost grows with the number of groups.
QModelIndex GridModel::indexOfSourceRow(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.count())
        return {};
    if (!isGrouped())
        return row <= INT_MAX ? createIndex(int(row), column, quintptr(0)) : QModelIndex();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const qsizetype pos = m_groups[g].positionOf(row);
        if (pos >= 0)
            return createIndex(int(pos), column, quintptr(g + 1));
    }
    return {};
}

// All four must hold: the grid is editable, the column draws tick boxes, it is not read-only, and
// it has a field to store the tick in. Both flags and setData ask here, so what is offered and
// what is accepted agree.
bool GridModel::userCheckable(int column) const
{
    const GridModelColumn& c = m_columns.at(column);
    return m_editable && c.isCheckBox() && !c.isReadOnly() && m_fieldOfColumn[size_t(column)] >= 0;
}

// ---- QAbstractItemModel ----

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.count())
        return {};
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Children exist only under column 0 of a group header; a data row has a non-zero id and is
    // refused.
    if (!isGrouped() || parent.model() != this || parent.internalId() != 0 || parent.column() != 0)
        return {};
    const int g = parent.row();
    if (row >= m_groups[size_t(g)].count)
        return {};
    // Storing group plus one leaves 0 free for the top level, which is how parent() finds its way
    // back.
    return createIndex(row, column, quintptr(g + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Id 3 leads back to the header at row 2, always in column 0, as Qt expects of parent indexes.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // At the top level a grouped grid counts its groups, not its data rows; the data rows are
    // counted under each header.
    if (!parent.isValid())
        return clampToInt(isGrouped() ? qsizetype(m_groups.size()) : m_rowCount);
    if (!isGrouped() || parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return clampToInt(m_groups[size_t(parent.row())].count);
}

int GridModel::columnCount(const QModelIndex&) const
{
    return m_columns.count();
}

bool GridModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

// What a group header row shows: its text in the first column, in the
// group header's look.
QVariant GridModel::groupHeaderData(int row, int column, int role) const
{
    // Negative columns select the group header's entry in the looks.
    const Look& l = look(-1);
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(m_groups[size_t(row)].text) : QVariant();
    case GroupHeaderRole:
        return true;
    case SourceRowRole:
        return QVariant::fromValue(qlonglong(-1));
    case Qt::FontRole:
        return l.font;
    case Qt::TextAlignmentRole:
        return int(l.alignment);
    case Qt::BackgroundRole:
        return l.back.isValid() ? QVariant(QBrush(l.back)) : QVariant();
    case Qt::ForegroundRole:
        return l.fore.isValid() ? QVariant(QBrush(l.fore)) : QVariant();
    default:
        return {};
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const int column = index.column();
    const qsizetype row = sourceRow(index);
    if (row < 0)
        return groupHeaderData(index.row(), column, role);
    const GridModelColumn& c = m_columns.at(column);
    switch (role) {
    case Qt::DisplayRole:
        // A boolean tick-box column shows only its box; any other type with a tick box shows its
        // text as well.
        if (c.isCheckBox() && c.dataType() == GridColumnType::Boolean)
            return {};
        return textAt(row, column);
    case Qt::EditRole:
    case ValueRole:
        return valueAt(row, column);
    case Qt::CheckStateRole:
        if (!c.isCheckBox())
            return {};
        // A null value converts to false and shows as unticked.
        return valueAt(row, column).toBool() ? Qt::Checked : Qt::Unchecked;
    case GroupHeaderRole:
        return false;
    case SourceRowRole:
        return QVariant::fromValue(qlonglong(row));
    case Qt::FontRole:
        return look(column).font;
    case Qt::TextAlignmentRole:
        return int(look(column).alignment);
    case Qt::BackgroundRole: {
        const QColor& b = look(column).back;
        return b.isValid() ? QVariant(QBrush(b)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor& f = look(column).fore;
        return f.isValid() ? QVariant(QBrush(f)) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The tick is the only edit taken from a view; text edits under EditRole are refused.
    if (role != Qt::CheckStateRole || !index.isValid() || index.model() != this)
        return false;
    const qsizetype row = sourceRow(index);
    if (row < 0 || !userCheckable(index.column()))
        return false;
    // Anything but Checked, a partial tick included, is stored as false.
    const bool ticked = value.toInt() == Qt::Checked;
    // Ticking a cell in the grouped field makes setCell reset the model, so the index passed in
    // must not be used afterwards.
    setCell(row, index.column(), ticked);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (sourceRow(index) < 0)
        return f;
    // Tells views that a data row cannot be expanded, so they need not ask for its children.
    f |= Qt::ItemNeverHasChildren;
    if (userCheckable(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QString GridModel::displayCaption(const QString& caption)
{
    QString text = caption;
    // Pairs must be replaced before single returns: "A\r\nB" becomes "A\nB", whereas the other
    // order would leave two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractItemModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.count())
        return {};
    const GridStyle& heading = m_styles.item(QString::fromLatin1(GridStyleCollection::Heading));
    switch (role) {
    case Qt::DisplayRole:
        return displayCaption(m_columns.at(section).caption());
    case Qt::FontRole:
        return heading.font(m_font);
    case Qt::TextAlignmentRole:
        return int(withVertical(heading.alignment() ? heading.alignment() : Qt::AlignLeft));
    case Qt::BackgroundRole:
        return heading.backColor().isValid() ? QVariant(QBrush(heading.backColor())) : QVariant();
    case Qt::ForegroundRole:
        return heading.foreColor().isValid() ? QVariant(QBrush(heading.foreColor())) : QVariant();
    default:
        return {};
    }
}

// ---- GridContent ----

QList<GridColumn> GridModel::visibleColumns() const
{
    QList<GridColumn> list;
    for (int c = 0; c < m_columns.count(); ++c)
        if (!m_columns.at(c).isHidden())
            list << m_columns.at(c).description();
    return list;
}

// Turns a position among the shown columns into one among all columns: with columns 0, 1 and 2 and
// column 1 hidden, visible column 1 is column 2. A position that is negative or too high throws.
int GridModel::visibleToColumn(int visibleColumn) const
{
    int seen = 0;
    for (int c = 0; c < m_columns.count(); ++c) {
        if (m_columns.at(c).isHidden())
            continue;
        if (seen++ == visibleColumn)
            return c;
    }
    throw AppError(AppError::InvalidArgument,
                   QStringLiteral("Não existe a coluna visível %1.").arg(visibleColumn));
}

// Each group adds one header row, so 5 rows in 2 groups give 7 display rows, whatever the view has
// collapsed.
qsizetype GridModel::displayRowCount() const
{
    return isGrouped() ? m_rowCount + qsizetype(m_groups.size()) : m_rowCount;
}

// Returns the group and the position within it, -1 for the header itself. It is meant for grouped
// grids only, as it reads the group starts.
std::pair<int, qsizetype> GridModel::locate(qsizetype displayRow) const
{
    if (displayRow < 0 || displayRow >= displayRowCount())
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Não existe a linha %1 na grelha.").arg(displayRow));
    // Finds the last group starting at or before the row. With starts 0 and 4, display row 5 gives
    // group 1 and 5 - 4 - 1 = 0, its first row, while display row 4 gives -1, its header. The
    // first start is 0, so the search never ends before group 0.
    const auto it =
        std::upper_bound(m_groupDisplayStart.begin(), m_groupDisplayStart.end(), displayRow);
    const int g = int(it - m_groupDisplayStart.begin()) - 1;
    return {g, displayRow - m_groupDisplayStart[size_t(g)] - 1};
}

// The display-row counterpart of sourceRow: -1 for a group header, but a row out of range throws.
qsizetype GridModel::displaySourceRow(qsizetype displayRow) const
{
    if (!isGrouped()) {
        if (displayRow < 0 || displayRow >= m_rowCount)
            throw AppError(AppError::InvalidArgument,
                           QStringLiteral("Não existe a linha %1 na grelha.").arg(displayRow));
        return displayRow;
    }
    const auto [g, inGroup] = locate(displayRow);
    return inGroup < 0 ? -1 : m_groups[size_t(g)].rowAt(inGroup);
}

bool GridModel::isGroupHeader(qsizetype displayRow) const
{
    // A flat grid answers false without checking the row's range; locate checks it when grouped.
    return isGrouped() && locate(displayRow).second < 0;
}

QString GridModel::groupHeaderText(qsizetype displayRow) const
{
    if (!isGrouped())
        return {};
    const auto [g, inGroup] = locate(displayRow);
    return inGroup < 0 ? m_groups[size_t(g)].text : QString();
}

QVariant GridModel::value(qsizetype displayRow, int visibleColumn) const
{
    const qsizetype row = displaySourceRow(displayRow);
    // Header rows return before the column is looked up, so a bad column number throws only on
    // data rows.
    return row < 0 ? QVariant() : valueAt(row, visibleToColumn(visibleColumn));
}

QStringList GridModel::widestTexts(int visibleColumn) const
{
    // Answers from the cached extremes instead of reading the whole column on each call.
    return widestColumnTexts(visibleToColumn(visibleColumn));
}

QString GridModel::displayText(qsizetype displayRow, int visibleColumn) const
{
    // Uses the same row and column mapping as value(), so text and value of a cell cannot drift
    // apart.
    const qsizetype row = displaySourceRow(displayRow);
    return row < 0 ? QString() : textAt(row, visibleToColumn(visibleColumn));
}
