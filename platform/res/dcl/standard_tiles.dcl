// Tiles that dialog files use by name beyond the built-in tile types,
// parsed after the tile types. Every name is defined before its first use.

// Clusters. Rows set their tiles side by side, columns stack them; the boxed
// forms draw a frame around them (a label draws one too). In a radio row or
// column one radio button at a time is selected.
row : cluster {
  layout = horizontal;
}
column : cluster {
  layout = vertical;
}
boxed_row : row {
  boxed = true;
}
boxed_column : column {
  boxed = true;
}
radio_row : radio_cluster {
  layout = horizontal;
}
radio_column : radio_cluster {
  layout = vertical;
}
boxed_radio_row : radio_row {
  boxed = true;
}
boxed_radio_column : radio_column {
  boxed = true;
}

// Text in pieces: a concatenation sets its parts side by side at their own
// widths, a paragraph stacks its lines at their own heights, and the parts
// keep no margins, so that they read as one text.
concatenation : cluster {
  layout = horizontal;
  fixed_width = true;
  children_fixed_width = true;
}
paragraph : cluster {
  layout = vertical;
  fixed_height = true;
  children_fixed_height = true;
}
text_part : text {
  horizontal_margin = none;
  vertical_margin = none;
}

// Spacers without margins: spacer_0 takes no room of its own and only
// spreads the tiles around it; spacer_1 is one character wide and high.
spacer_0 : spacer {
  width = 0;
  height = 0;
  horizontal_margin = none;
  vertical_margin = none;
}
spacer_1 : spacer {
  width = 1;
  height = 1;
  fixed_width = true;
  fixed_height = true;
  horizontal_margin = none;
  vertical_margin = none;
}

// The buttons that end a dialog: all of one width, centred where they stand.
retirement_button : button {
  width = 8;
  fixed_width = true;
  alignment = centered;
}
ok_button : retirement_button {
  label = "OK";
  key = "accept";
  is_default = true;
}
cancel_button : retirement_button {
  label = "Cancel";
  key = "cancel";
  is_cancel = true;
}
help_button : retirement_button {
  label = "Help";
  key = "help";
  mnemonic = "H";
}
info_button : retirement_button {
  label = "Info...";
  key = "info";
  mnemonic = "I";
}

// The line under the buttons on which a program reports what is wrong.
errtile : text {
  key = "error";
  label = "";
  width = 35;
}

// Rows of those buttons, centred under the dialog's tiles. The one button of
// ok_only also answers Escape.
ok_only : row {
  fixed_width = true;
  alignment = centered;
  : ok_button {
    is_cancel = true;
  }
}
ok_cancel : row {
  fixed_width = true;
  alignment = centered;
  ok_button;
  cancel_button;
}
ok_cancel_help : row {
  fixed_width = true;
  alignment = centered;
  ok_button;
  cancel_button;
  help_button;
}
ok_cancel_help_info : row {
  fixed_width = true;
  alignment = centered;
  ok_button;
  cancel_button;
  help_button;
  info_button;
}
ok_cancel_help_errtile : column {
  ok_cancel_help;
  errtile;
}
