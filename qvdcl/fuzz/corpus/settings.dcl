dcl_settings : default_dcl_settings { audit_level = 3; }
mybutton : button { label = "A"; fixed_width = true; }
other : mybutton { label = "B"; }
d : dialog { : row { other; mybutton; } ok_only; }
