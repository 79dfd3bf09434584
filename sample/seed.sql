-- Sample rows for the sample program (brxdatasample): articles over more than two pages of the paging
-- view, names with Romanian letters in both forms, and documents with their lines and lots. Run once on an
-- empty server; keys come from the sequences. D0007 is cancelled and D0008 blocked.
INSERT INTO brx.articol (id, denumire, pret, data_crt)
SELECT nextval('brx.seq_articol'),
       (ARRAY['Șurub', 'Şaibă', 'Țeavă', 'Ţiglă', 'ăncoră', 'Îmbinare', 'âmbră', 'Piuliță', 'cablu', 'Dop'])[1 + g % 10]
           || ' ' || lpad(g::text, 3, '0'),
       round((g * 7.31)::numeric % 500, 2),
       timestamp '2026-01-01 08:00' + g * interval '1 day 3 hours'
FROM generate_series(1, 120) g;

-- Names that a filter or a find must take literally: a quote, a percent sign and an underscore (CodXA
-- must not match a filter "_A").
INSERT INTO brx.articol (id, denumire, pret, data_crt)
SELECT nextval('brx.seq_articol'), n, 12.5, timestamp '2026-06-01 23:30'
FROM unnest(ARRAY['O''NEIL 121', 'Reducere 50% 122', 'Cod_A 123', 'CodXA 124']) n;

INSERT INTO brx.document (id, numar, partener, total)
SELECT nextval('brx.seq_document'), 'D' || lpad(g::text, 4, '0'),
       (ARRAY['Alfa SRL', 'Bețiv SA', 'Ştefan PFA', 'Zeta'])[1 + g % 4], g * 100.50
FROM generate_series(1, 8) g;

INSERT INTO brx.document_linie (id, id_document, nr_crt, articol, cantitate)
SELECT nextval('brx.seq_document_linie'), d.id, n, 'Articol ' || n, n * 1.250
FROM brx.document d, generate_series(1, 3) n;

INSERT INTO brx.document_lot (id, id_linie, lot, cantitate)
SELECT nextval('brx.seq_document_lot'), l.id, 'L' || l.nr_crt, l.cantitate
FROM brx.document_linie l WHERE l.nr_crt <> 2;

-- One document blocked and one cancelled: shown, never edited.
UPDATE brx.document SET anulat = 1 WHERE numar = 'D0007';
UPDATE brx.document SET blocat = 1 WHERE numar = 'D0008';

-- The sample's user (1) may configure the lists' columns.
INSERT INTO brixadmin.drepturi_user (cod_user, cod_extern, drepturi) VALUES (1, 'CONFIGGRILE', 1)
ON CONFLICT DO NOTHING;
