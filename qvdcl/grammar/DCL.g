// The dialog-definition language. ANTLR 3 generates the lexer and parser for
// its C target at build time; language/TLexer and language/TParser wrap them,
// and language/TreeBuilder does the work of the parser's actions.
grammar DCL;

options {
  language = C;
}

@lexer::includes {
#include "language/LexerHooks.h"
}

@lexer::context {
  DCLNamespace::TLexer* owner;
}

@parser::includes {
#include "language/ParserHooks.h"
}

@parser::context {
  DCLNamespace::TParser* owner;
  DCLNamespace::TreeBuilder* builder;
}

@parser::members {
#define BUILDER (ctx->builder)
}

// ---------------------------------------------------------------- parser

// The definitions and includes of one source. Parsing stops without an error
// at the first token that starts neither, and at once when an included file
// could not be read.
dclFile returns [bool ok]
@init { $ok = false; }
  : EOF { $ok = true; }
  | ( {!BUILDER->stopped()}?=>
      ( tileDefinition { $ok = true; }
      | includeDirective { $ok = $includeDirective.ok; }
      )
    )+
  ;

tileDefinition
@init { DCLNamespace::BaseRefList* bases = BUILDER->newBaseRefList(); }
  : BASE_TILE tileBody { BUILDER->defineBaseTile($BASE_TILE, $tileBody.entries); }
  | ID ( baseReference[bases] )+ tileBody { BUILDER->defineTile($ID, bases, $tileBody.entries); }
  ;

baseReference[DCLNamespace::BaseRefList* bases]
  : ':'
    ( BASE_TILE { BUILDER->addBaseTileReference(bases, $BASE_TILE); }
    | ID { BUILDER->addNamedReference(bases, $ID); }
    )
  ;

// A body nested too deeply is skipped to its closing brace, so that hostile
// sources cannot recurse without end.
tileBody returns [DCLNamespace::EntryList* entries]
@init { $entries = BUILDER->newEntryList(); }
  : '{' { BUILDER->limitNesting(FOLLOWSTACK->size(FOLLOWSTACK)); } ( tileItem[$entries] )* '}'
  ;

tileItem[DCLNamespace::EntryList* entries]
@init { DCLNamespace::BaseRefList* bases = BUILDER->newBaseRefList(); }
  : BASE_TILE ';' { BUILDER->addBaseTileChild(entries, $BASE_TILE); }
  | ID ';' { BUILDER->addNamedChild(entries, $ID); }
  | ( baseReference[bases] )+ tileBody { BUILDER->addAnonymousChild(entries, bases, $tileBody.entries); }
  | tileBody { BUILDER->addAnonymousCluster(entries, $tileBody.entries); }
  | attributeAssignment[entries]
  ;

attributeAssignment[DCLNamespace::EntryList* entries]
  : attributeName '=' attributeValue ';'
    { BUILDER->addAttribute(entries, $attributeName.name, $attributeName.isWord, $attributeValue.kind); }
  ;

attributeName returns [pANTLR3_COMMON_TOKEN name, bool isWord]
  : PREATTRIBUTES { $name = $PREATTRIBUTES; $isWord = true; }
  | ID { $name = $ID; $isWord = false; }
  ;

// The value's text waits in the builder for the assignment; a value that
// failed leaves the kind negative and adds no attribute.
attributeValue returns [int kind]
@init { $kind = -1; }
  : INT { $kind = BUILDER->takeValue(DCLNamespace::IntValue, $INT); }
  | FLOAT { $kind = BUILDER->takeValue(DCLNamespace::FloatValue, $FLOAT); }
  | STRING { $kind = BUILDER->takeStringValue($STRING); }
  | NONEVAL { $kind = BUILDER->takeValue(DCLNamespace::NoneValue, $NONEVAL); }
  | ALIGNMENT_VALUES { $kind = BUILDER->takeValue(DCLNamespace::AlignmentValue, $ALIGNMENT_VALUES); }
  | LAYOUT_VALUES { $kind = BUILDER->takeValue(DCLNamespace::LayoutValue, $LAYOUT_VALUES); }
  | BOOL_VALUES { $kind = BUILDER->takeValue(DCLNamespace::BoolValue, $BOOL_VALUES); }
  | ID { $kind = BUILDER->takeValue(DCLNamespace::IdentifierValue, $ID); }
  | PREATTRIBUTES { $kind = BUILDER->takeValue(DCLNamespace::AttributeNameValue, $PREATTRIBUTES); }
  ;

includeDirective returns [bool ok]
@init { $ok = false; }
  : INCLUDE_FLAG INCLUEDE includeFileName
    { if ($includeFileName.name) $ok = BUILDER->include($includeFileName.name); }
  ;

includeFileName returns [pANTLR3_COMMON_TOKEN name]
@init { $name = NULL; }
  : STRING { $name = $STRING; }
  ;

// ----------------------------------------------------------------- lexer
// Rules listed first win over later ones that match as many bytes.

INCLUEDE : 'include' ;

INCLUDE_FLAG : '@' ;

BASE_TILE
  : 'dialog' | 'radio_cluster' | 'radio_button' | 'cluster' | 'text' | 'space' | 'button' | 'tile'
  | 'image' | 'image_button' | 'edit_box' | 'list_box' | 'popup_list' | 'slider' | 'toggle' | 'spacer'
  ;

NONEVAL : 'none' ;

ALIGNMENT_VALUES : LEFT | RIGHT | CENTERED | TOP | BOTTOM ;

LAYOUT_VALUES : VERTICAL | HORIZONTAL ;

BOOL_VALUES : TRUVAL | FALSEVAL ;

PREATTRIBUTES
  : ACTION | ALIGNMENT | ALLOW_ACCEPT | ASPECT_RATIO | BIG_INCREMENT | CHILDREN_ALIGNMENT
  | CHILDREN_FIXED_HEIGHT | CHILDREN_FIXED_WIDTH | COLOR | EDIT_LIMIT | EDIT_WIDTH | FIXED_HEIGHT
  | FIXED_WIDTH | FIXED_WIDTH_FONT | HEIGHT | INITIAL_FOCUS | IS_BOLD | IS_CANCEL | IS_DEFAULT
  | IS_ENABLED | IS_TAB_STOP | KEY | LABEL | LAYOUT | LIST | MAX_VALUE | MIN_VALUE | MNEMONIC
  | MULTIPLE_SELECT | PASSWORD_CHAR | SMALL_INCREMENT | TABS | TAB_TRUNCATE | VALUE | WIDTH
  ;

ID : ('a'..'z' | 'A'..'Z' | '_') ('a'..'z' | 'A'..'Z' | '0'..'9' | '_')* ;

INT : '-'? ('0'..'9')+ ;

FLOAT : '-'? ('0'..'9')+ '.' ('0'..'9')* ;

COMMENT
  : ( '//' ~('\n' | '\r')* ('\n' | '\r')?
    | '/*' ( options { greedy = false; } : . )* '*/'
    ) { SKIP(); }
  ;

WS : ( ' ' | '\t' | '\r' | '\n' ) { SKIP(); } ;

// Quoted segments separated only by spaces and line breaks make one token.
// Inside a segment a lead byte of the ANSI code page takes the byte after it,
// so that a trail byte never ends the segment or escapes.
STRING
@init { bool lead = false; }
  : ( '"'
      ( Escape
      | { lead = DCLNamespace::isLeadByte(LA(1)); } '\u0080'..'\u00FF'
        { if (lead && LA(1) != ANTLR3_CHARSTREAM_EOF) MATCHANY(); }
      | ~('"' | '\r' | '\n' | '\\' | '\u0080'..'\u00FF')
      )*
      '"' ( ' ' | '\r' | '\n' )*
    )+
  ;

fragment Escape : '\\' . ;
fragment HexadecimalDigit : '0'..'9' | 'a'..'f' | 'A'..'F' ;
fragment HexQuad : HexadecimalDigit HexadecimalDigit HexadecimalDigit HexadecimalDigit ;
fragment UniversalCharacterName : '\\u' HexQuad | '\\U' HexQuad HexQuad ;

fragment LEFT : 'left' ;
fragment RIGHT : 'right' ;
fragment CENTERED : 'centered' ;
fragment TOP : 'top' ;
fragment BOTTOM : 'bottom' ;
fragment VERTICAL : 'vertical' ;
fragment HORIZONTAL : 'horizontal' ;
fragment TRUVAL : 'true' ;
fragment FALSEVAL : 'false' ;

fragment ACTION : 'action' ;
fragment ALIGNMENT : 'alignment' ;
fragment ALLOW_ACCEPT : 'allow_accept' ;
fragment ASPECT_RATIO : 'aspect_ratio' ;
fragment BIG_INCREMENT : 'big_increment' ;
fragment CHILDREN_ALIGNMENT : 'children_alignment' ;
fragment CHILDREN_FIXED_HEIGHT : 'children_fixed_height' ;
fragment CHILDREN_FIXED_WIDTH : 'children_fixed_width' ;
fragment COLOR : 'color' ;
fragment EDIT_LIMIT : 'edit_limit' ;
fragment EDIT_WIDTH : 'edit_width' ;
fragment FIXED_HEIGHT : 'fixed_height' ;
fragment FIXED_WIDTH : 'fixed_width' ;
fragment FIXED_WIDTH_FONT : 'fixed_width_font' ;
fragment HEIGHT : 'height' ;
fragment INITIAL_FOCUS : 'initial_focus' ;
fragment IS_BOLD : 'is_bold' ;
fragment IS_CANCEL : 'is_cancel' ;
fragment IS_DEFAULT : 'is_default' ;
fragment IS_ENABLED : 'is_enabled' ;
fragment IS_TAB_STOP : 'is_tab_stop' ;
fragment KEY : 'key' ;
fragment LABEL : 'label' ;
fragment LAYOUT : 'layout' ;
fragment LIST : 'list' ;
fragment MAX_VALUE : 'max_value' ;
fragment MIN_VALUE : 'min_value' ;
fragment MNEMONIC : 'mnemonic' ;
fragment MULTIPLE_SELECT : 'multiple_select' ;
fragment PASSWORD_CHAR : 'password_char' ;
fragment SMALL_INCREMENT : 'small_increment' ;
fragment TABS : 'tabs' ;
fragment TAB_TRUNCATE : 'tab_truncate' ;
fragment VALUE : 'value' ;
fragment WIDTH : 'width' ;
