x : dialog { label = "жпнд"; : button { label = "│\\"; is_cancel = true; } }
