/*
 * Turns two columns of a data set into chart points and keeps track of which of up to three
 * columns is charted. setItems() has to come before series(), which reads the ValueField it sets.
 */
#include "queries/statistics/stat_chart.h"

namespace qv {

void StatChart::setItems(const QString& item1, const QString& item2, const QString& item3) {
    ItemField1 = item1;
    ItemField2 = item2;
    ItemField3 = item3;
    ValueField = item1;
}

void StatChart::chooseItem(int index) {
    if (index == 0) ValueField = ItemField1;
    else if (index == 1) ValueField = ItemField2;
    else if (index == 2 && !ItemField3.isEmpty()) ValueField = ItemField3;
}

namespace {
int fieldOf(const DataSet& rows, const QString& name) {
    for (int i = 0; i < rows.fieldCount(); ++i)
        if (rows.fieldDefs().at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    // Not found; series() then returns a titled series without points.
    return -1;
}
}  // namespace

ChartSeriesData StatChart::series(const DataSet* rows) const {
    ChartSeriesData s;
    s.kind = Kind;
    s.title = ValueField;
    if (!rows || !rows->isActive()) return s;
    const int label = fieldOf(*rows, LabelField), value = fieldOf(*rows, ValueField);
    if (label < 0 || value < 0) return s;
    for (int r = 0; r < rows->recordCount(); ++r) {
        // Labels are the text as displayed, values the raw number: a null value is charted as 0.
        s.labels << rows->displayText(label, rows->valueAt(r, label));
        s.values << rows->valueAt(r, value).toDouble();
    }
    return s;
}

}  // namespace qv
