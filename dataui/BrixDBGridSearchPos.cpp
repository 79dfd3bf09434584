// The grid's search position: the first column after the fixed columns, which the grid (and the search
// grid) sorts and searches the dataset on.
#include "dataui/BrixDBGrid.h"

#include "data/BrixDBCtrl32Tools.h"
#include "platform/db/DataSource.h"

#include <vector>

bool TBrixDBCustomGrid::CanBeSearchColumn(const TColumn* Column) const {
    TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!Column || !ds) return true;
    return CheckSwitchToFieldIndex(ds, Column->FieldName());
}

void TBrixDBCustomGrid::CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt, bool& Allowed) {
    TCustomDBGrid::CheckColumnDrag(Origin, Destination, MousePt, Allowed);
    if (!Allowed) return;
    const int count = Columns()->Count();
    const int pos = FNewFixedCols;
    const int from = RawToDataColumn(Origin), to = RawToDataColumn(Destination);
    if (from < 0 || to < 0 || from >= count || to >= count || pos >= count) return;
    // The columns as the move would leave them.
    std::vector<TColumn*> order;
    for (int i = 0; i < count; ++i)
        order.push_back(Columns()->Items(i));
    TColumn* moved = order[from];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, moved);
    if (order[pos] != Columns()->Items(pos) && !CanBeSearchColumn(order[pos])) Allowed = false;
}
