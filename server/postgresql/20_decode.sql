-- The statement that decodes codes of a table: the key and the display text of each row whose key is
-- one of $1 (an array; the single-code form compares with $1 itself). The display fields come as the
-- client joins them ("A || Chr(13) || B" for rows, "A ||';'|| B" for a list, never both); each field, the
-- key field and the table are looked up in the catalogue and written as names, never spliced in as text.
-- Anything else (an expression, a field of another table) is refused. A table named without an owner is
-- the owner's (this package's schema), whatever the caller's search path holds.
-- The codes' placeholder is p_param: "$1", or a client's ":name" for a statement it runs itself. The table
-- is written with its schema, so that the statement means the same under any search path.
DROP FUNCTION IF EXISTS brx.decode_statement(text, text, text, boolean);
CREATE OR REPLACE FUNCTION brx.decode_statement(p_table text, p_keyfield text, p_display text, p_many boolean,
                                                p_param text DEFAULT '$1')
RETURNS text
LANGUAGE plpgsql STABLE SET search_path = brx, pg_temp AS $$
DECLARE
    rel regclass := brx.checked_relation(p_table);
    on_rows boolean := p_display ~* '\|\|\s*chr\s*\(\s*13\s*\)\s*\|\|';
    -- An expression, not the character: a client keeping the statement as lines of text would turn a
    -- carriage return into a line feed.
    sep text := CASE WHEN on_rows THEN 'chr(13)' ELSE quote_literal(';') END;
    part text;
    col name;
    cols text[] := '{}';
    keycol name;
    keytype text;
    qualified text;
BEGIN
    IF p_param !~ '^(\$1|:[A-Za-z_][A-Za-z_0-9]*)$' THEN
        RAISE EXCEPTION 'Placeholder % is not one', p_param USING ERRCODE = 'syntax_error';
    END IF;
    SELECT format('%I.%I', n.nspname, c.relname) INTO qualified
        FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = rel;
    -- The client joins all the fields one way; a text that mixes both is no list it made.
    IF on_rows AND p_display ~ '\|\|\s*'';''\s*\|\|' THEN
        RAISE EXCEPTION 'Display fields % mix their separators', p_display USING ERRCODE = 'syntax_error';
    END IF;
    SELECT attname, format_type(atttypid, atttypmod) INTO keycol, keytype FROM pg_attribute
        WHERE attrelid = rel AND attnum > 0 AND NOT attisdropped AND attname = lower(btrim(p_keyfield));
    IF keycol IS NULL THEN
        RAISE EXCEPTION 'Field % not found in %', p_keyfield, p_table USING ERRCODE = 'undefined_column';
    END IF;
    FOREACH part IN ARRAY regexp_split_to_array(p_display, '\s*\|\|\s*(chr\s*\(\s*13\s*\)|'';'')\s*\|\|\s*', 'i')
    LOOP
        SELECT attname INTO col FROM pg_attribute
            WHERE attrelid = rel AND attnum > 0 AND NOT attisdropped AND attname = lower(btrim(part));
        IF col IS NULL THEN
            RAISE EXCEPTION 'Field % not found in %', part, p_table USING ERRCODE = 'undefined_column';
        END IF;
        cols := cols || format('%I::text', col);
    END LOOP;
    -- The codes are cast to the key's own type (from the catalogue), so that its index serves.
    IF p_many THEN
        RETURN format('SELECT DISTINCT ON (%I) %I::numeric, concat_ws(%s, %s) FROM %s WHERE %I = ANY(%s::%s[])',
                      keycol, keycol, sep, array_to_string(cols, ', '), qualified, keycol, p_param, keytype);
    END IF;
    RETURN format('SELECT concat_ws(%s, %s) FROM %s WHERE %I = %s::%s LIMIT 1',
                  sep, array_to_string(cols, ', '), qualified, keycol, p_param, keytype);
END $$;

-- PKG_DECODE.DODECODE of the owner schema: the display text of a code (null when no row has it).
CREATE OR REPLACE PROCEDURE brx."pkg_decode$dodecode"(
    OUT p_text text, IN p_table text, IN p_keyfield text, IN p_display text, IN p_code numeric)
LANGUAGE plpgsql SET search_path = brx, pg_temp AS $$
BEGIN
    EXECUTE brx.decode_statement(p_table, p_keyfield, p_display, false) INTO p_text USING p_code;
END $$;

-- PKG_DECODE.DODECODEMANY: the display texts of many codes in one statement, a row per code found.
CREATE OR REPLACE FUNCTION brx."pkg_decode$dodecodemany"(
    p_table text, p_keyfield text, p_display text, p_codes numeric[])
RETURNS TABLE (cod numeric, den text)
LANGUAGE plpgsql STABLE SET search_path = brx, pg_temp AS $$
BEGIN
    RETURN QUERY EXECUTE brx.decode_statement(p_table, p_keyfield, p_display, true) USING p_codes;
END $$;

-- PKG_DECODE.DECODESTATEMENT: the statement DODECODEMANY runs, its codes bound to the client's p_param
-- (":name"), for a client that keeps it and runs it itself: the checks above and the planning of a
-- statement built anew are then paid once per session instead of on every call. The caller's rights on
-- the table apply as they do to DODECODEMANY.
CREATE OR REPLACE FUNCTION brx."pkg_decode$decodestatement"(
    p_table text, p_keyfield text, p_display text, p_param text)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT brx.decode_statement(p_table, p_keyfield, p_display, true, p_param)
$$;
