(setq a 1.5e3 b -42 c "esc\\ \"q\" \n\t\e\101" d (quote (1 . 2)))
;| block |; (x . y) ; line
