#pragma once
// The reserves-and-quality table of the review page on screen: the header
// grid THFLEX(0) over the body grid TBFLEX(0). The grids are made by the
// page description; these procedures lay them out and fill them from the
// model of summary_rows.h. Both grids are read-only.
#include <QString>

class NewTab;
class QTableWidget;
struct Zycl_Body;

// Lays out both grids: the header's ten columns with their widths, texts,
// merges and fixed row heights, its left edge on the page frame Shape1(0)
// (its top edge stays); the body below it with the same columns, covering
// the header's lower edge, with no rows.
void Init_Zycl_Flex(QTableWidget *thflex, QTableWidget *tbflex);
void Init_Zycl_Flex(NewTab &form);

// Empties the body and fills it with the groups of the quality rows of the
// registration djh on DB_Conn. A failure of the rebuild itself leaves the
// rows built so far and throws the Db_Error to the caller; the failures of
// one group's lookups show the error box and the rebuild goes on.
void view_zycl(QTableWidget *tbflex, const QString &djh);
void view_zycl(NewTab &form, const QString &djh);

// The refresh after the reserves editor has closed: view_zycl with the
// registration whose rows the editor changed, Cur_DJH (not the text of the
// number box, which may have been edited since); a failure shows the error
// box and the form stays open.
void Refresh_Zycl_After_Edit(NewTab &form);

// Shows a body model in the body grid: rows, texts, alignments and merges.
void Show_Zycl_Body(QTableWidget *tbflex, const Zycl_Body &body);

// Registers Init_Zycl_Flex at the form window's loading step for the
// reserves table (form_host.h). Call once before the window loads.
void Attach_Summary_Table();
