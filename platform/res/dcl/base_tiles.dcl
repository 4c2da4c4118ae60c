// Built-in tile types, parsed before every other built-in definition. A type
// defined here passes its attributes on to every definition built on it;
// every other type, and every attribute not set here, is taken from the tile
// itself when the dialog is made.

// A dialog stacks its tiles from top to bottom.
dialog {
  layout = vertical;
}

// A slider lies horizontally unless its definition says otherwise, so that
// its place in the layout and its control agree when layout is absent.
slider {
  layout = horizontal;
}

// The prototype of a file's own settings. Dialog files may not define a name
// that the built-in definitions hold, so each defines its settings on it:
//   dcl_settings : default_dcl_settings { audit_level = 3; }
// Level 0 lets undefined tile names load; levels 2 and 3 check that every
// attribute word has a value of a kind it accepts.
default_dcl_settings : tile {
  audit_level = 1;
}
