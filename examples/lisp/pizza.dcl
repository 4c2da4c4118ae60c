// The order dialog of pizza.lsp.
pizza : dialog {
  label = "Pizza order";
  : edit_box { key = "name"; label = "Name:"; edit_width = 20; }
  : list_box { key = "toppings"; label = "Topping:"; height = 5; }
  : radio_row {
    key = "size";
    : radio_button { key = "small"; label = "Small"; }
    : radio_button { key = "large"; label = "Large"; }
  }
  : text { key = "note"; width = 30; }
  ok_cancel;
}
