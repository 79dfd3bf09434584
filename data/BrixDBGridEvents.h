#pragma once
// The data grid's drawing events that data views and screens share: a view's description carries them
// and its link passes them on; the framework's grid raises them for every data cell and tree column.
#include "platform/gui/DBGrids.h"

#include <functional>

// The colours of a data cell: Handled says the handler painted it itself.
using TBrixDBDrawACellEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int DataCol, TColumn* Column,
                       TGridDrawState State, bool& Handled)>;
// Whether the row's node in a tree column is a leaf, and its depth.
using TBrixDBCheckNodeTypeEvent =
    std::function<void(TObject* Sender, TColumn* Column, int Col, int Row, bool& IsLeaf, int& Level)>;
// Paints the node's icon in a tree column (Painted: the handler drew it, the grid draws none).
using TBrixDBDrawTreeIconEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, TBitmap* Icon, TColumn* Column, int Col, int Row,
                       bool IsLeaf, int Level, bool& Painted)>;
