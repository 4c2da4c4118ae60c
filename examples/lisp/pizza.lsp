;;; pizza.lsp: a dialog program. The command PIZZA asks for a name, a
;;; topping and a size in the dialog of pizza.dcl and prints the order.

(setq pizza-toppings '("Margherita" "Funghi" "Quattro formaggi"))

(defun pizza-fill-toppings ()
  (start_list "toppings")
  (mapcar 'add_list pizza-toppings)
  (end_list)
  (set_tile "toppings" "0"))

(defun c:pizza (/ dcl name topping size status)
  (setq dcl (load_dialog "pizza.dcl"))
  (if (not (new_dialog "pizza" dcl))
    (progn (princ "\nThe order dialog cannot be shown.") (exit)))
  (pizza-fill-toppings)
  (set_tile "small" "1")
  (setq size "small")
  (action_tile "small" "(setq size \"small\")")
  (action_tile "large" "(setq size \"large\")")
  (action_tile "toppings"
    "(set_tile \"note\" (strcat \"Good choice: \" (nth (atoi $value) pizza-toppings)))")
  (action_tile "accept"
    "(setq name (get_tile \"name\")
           topping (nth (atoi (get_tile \"toppings\")) pizza-toppings))
     (done_dialog 1)")
  (setq status (start_dialog))
  (unload_dialog dcl)
  (if (= status 1)
    (princ (strcat "\n" name " ordered a " size " " topping " pizza."))
    (princ "\nNo order."))
  (princ (strcat "\nDIASTAT is " (itoa (getvar "DIASTAT")) "."))
  (princ))
