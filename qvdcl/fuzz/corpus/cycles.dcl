a : row { b; }
b : row { a; }
c : c { }
d : dialog { { label = "x"; : button { is_default = true; } } }
#
