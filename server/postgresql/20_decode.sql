-- The statement that decodes codes of a table: the key and the display text of each row whose key is
-- one of $1 (an array; the single-code form compares with $1 itself). The display fields come as the
-- client joins them ("A || Chr(13) || B" for rows, "A ||';'|| B" for a list, never both); each field, the
-- key field and the table are looked up in the catalogue and written as names, never spliced in as text.
-- Anything else (an expression, a field of another table) is refused. A table named without an owner is
-- the owner's (this package's schema), whatever the caller's search path holds.
CREATE OR REPLACE FUNCTION brx.decode_statement(p_table text, p_keyfield text, p_display text, p_many boolean)
RETURNS text
LANGUAGE plpgsql STABLE SET search_path = brx, pg_temp AS $$
DECLARE
    rel regclass := brx.checked_relation(p_table);
    on_rows boolean := p_display ~* '\|\|\s*chr\s*\(\s*13\s*\)\s*\|\|';
    sep text := CASE WHEN on_rows THEN chr(13) ELSE ';' END;
    part text;
    col name;
    cols text[] := '{}';
    keycol name;
    keytype text;
BEGIN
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
        RETURN format('SELECT DISTINCT ON (%I) %I::numeric, concat_ws(%L, %s) FROM %s WHERE %I = ANY($1::%s[])',
                      keycol, keycol, sep, array_to_string(cols, ', '), rel, keycol, keytype);
    END IF;
    RETURN format('SELECT concat_ws(%L, %s) FROM %s WHERE %I = $1::%s LIMIT 1',
                  sep, array_to_string(cols, ', '), rel, keycol, keytype);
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
