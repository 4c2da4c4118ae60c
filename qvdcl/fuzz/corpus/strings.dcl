x : dialog { label = "a\"b\\c\n\u+00e9" 
  "joined"; list = "one\ntwo"; color = red; width = 2.5; value = none; }
// comment
/* block */
