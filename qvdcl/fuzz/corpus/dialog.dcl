demo : dialog {
  label = "Demo";
  : boxed_column {
    label = "Options";
    : toggle { key = "t"; label = "&Toggle"; value = "1"; }
    : edit_box { key = "e"; edit_width = 12; edit_limit = 20; }
  }
  ok_cancel_help_errtile;
}
